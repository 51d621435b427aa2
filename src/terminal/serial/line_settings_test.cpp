/*
 * Checks ParseLineSettings against texts it must accept and texts it must refuse with a given
 * error number, and checks the mapping from port name to device.
 */
#include "terminal/serial/line_settings.h"

#include <gtest/gtest.h>

TEST(LineSettings, ReadsEveryItem) {
  struct Case {
    const char* text;
    const char* port;
    int32_t speed;
    char parity;
    int dataBits;
    int stopBits;
    int32_t bufferSize;
    FlowMode flow;
  } cases[] = {
      {"COM1:2400 BAUD,N,8,1,RB1024,XON", "COM1", 2400, 'N', 8, 1, 1024, FlowMode::kXonXoff},
      {"COM2:9600,E,7,2", "COM2", 9600, 'E', 7, 2, 128, FlowMode::kNone},
      {"COM3: 19200,o,8,1,CTS", "COM3", 19200, 'O', 8, 1, 128, FlowMode::kHardware},
      {"COM4:300,N,8,1,rb64,rts", "COM4", 300, 'N', 8, 1, 128, FlowMode::kHardware},
      {"COM1:2400,N,8,1,,XON", "COM1", 2400, 'N', 8, 1, 128, FlowMode::kNone},
      {"COM1:2400,N,8,1,XON,NONE", "COM1", 2400, 'N', 8, 1, 128, FlowMode::kNone},
      {"/dev/pts/7:38400 BAUD,N,8,1,RB1024,XON", "/dev/pts/7", 38400, 'N', 8, 1, 1024,
       FlowMode::kXonXoff},
      {"COM1:\t1200,X,9,3", "COM1", 1200, 'N', 8, 1, 128, FlowMode::kNone},
  };
  // Among the accepted cases, "rb64" is raised to 128, an empty item hides the XON after it,
  // "XON,NONE" keeps the last flow item, and "X,9,3" falls back to N, 8, 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LineSettings s;
    ASSERT_EQ(ParseLineSettings(c.text, s), 0);
    EXPECT_EQ(s.portName, c.port);
    EXPECT_EQ(s.speed, c.speed);
    EXPECT_EQ(s.parity, c.parity);
    EXPECT_EQ(s.dataBits, c.dataBits);
    EXPECT_EQ(s.stopBits, c.stopBits);
    EXPECT_EQ(s.bufferSize, c.bufferSize);
    EXPECT_EQ(s.flow, c.flow);
  }
}

TEST(LineSettings, RefusesWhatCannotOpen) {
  struct Case {
    const char* text;
    int error;
  } cases[] = {
      {"COM0:000000,N,8,1,RB1024,XON", LineError::kBadSettings},  // the local-mode text
      {"COM5:2400,N,8,1", LineError::kBadSettings},
      {"LPT1:2400,N,8,1", LineError::kBadSettings},
      {"COM1 2400,N,8,1", LineError::kBadSettings},
      {"COM1:2400,N,8,1,RB", LineError::kBadSettings},
      {"COM1:2400,N", LineError::kBadSettings},
      {"COM1:2400,N,,1", LineError::kBadSettings},
      {"COM1:0,N,8,1", LineError::kBadSettings},
      {"COM1:-2400,N,8,1", LineError::kBadSettings},
      {"COM1:2400,N,8,1,RB70000", LineError::kNoMemory},
  };
  // COM0, COM5 and LPT1 have no device. These are kBadSettings, as are a missing colon, RB without
  // a number, fewer than four items, an empty data-bits item and a speed of zero or less. Only the
  // oversized buffer gives kNoMemory.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LineSettings s;
    EXPECT_EQ(ParseLineSettings(c.text, s), c.error);
  }
}

TEST(LineSettings, PortNamesBecomeDevices) {
  // COM1..COM4 in upper or lower case map to ttyS0..3. COM10 fails the four-character rule, and
  // ttyS0 has neither the COM form nor a leading slash.
  EXPECT_EQ(DeviceForPort("COM1"), "/dev/ttyS0");
  EXPECT_EQ(DeviceForPort("com4"), "/dev/ttyS3");
  EXPECT_EQ(DeviceForPort("/dev/pts/3"), "/dev/pts/3");
  EXPECT_EQ(DeviceForPort("COM0"), "");
  EXPECT_EQ(DeviceForPort("COM10"), "");
  EXPECT_EQ(DeviceForPort("ttyS0"), "");
}
