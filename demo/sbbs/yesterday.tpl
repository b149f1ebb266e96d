@  08:05p  {YESTERDAY}            Node   1
@+ Telnet  ann.example.net [192.0.2.21]
++ (0007)  Ann Archer                 Logon 1201 - 1
   z 30000 115200 bps  11520 cps   0 errors     0 1024 /sbbs/data/dirs/main/game pack.zip -1
D- downloaded game pack.zip from Main Files
U+ uploaded newdemo.zip to Main Uploads
@- 08:40p  T: 35   R:  2   P:  0   E:  0   F:  0   U:  8K 1   D: 29K 1

@  09:10p  {YESTERDAY}            Node   2
@+ Telnet  bob.example.net [192.0.2.22]
++ (0008)  Bob Baker                  Logon 1202 - 1
D! attempted to download bigfile.zip (2,097,152) from Main Files
@- 09:25p  T: 15   R:  0   P:  0   E:  0   F:  0   U:  0K 0   D:  0K 0

