[CYAN][LINE]
[YELLOW]  PHONE BOOK  [NORM][DBFILENAME]                           [GREEN]Record [RECORD]
[CYAN][LINE]
[GREEN]  Name    : [NORM]~001
[GREEN]  Phone   : [NORM]~002
[GREEN]  City    : [NORM]~003
[GREEN]  Born    : [NORM]~004
[GREEN]  Balance : [NORM]^005
[GREEN]  Member  : [NORM]~006             [RED]~000
[CYAN][LINE]
