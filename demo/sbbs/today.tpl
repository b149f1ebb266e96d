@  11:50p  {YESTERDAY}            Node   2
@+ Telnet  cat.example.net [192.0.2.23]
++ (0009)  Cat Cole                   Logon 1203 - 1
D- downloaded tools.zip (12000 bytes) from Main Files
@- 12:20a  T: 30   R:  1   P:  0   E:  0   F:  0   U:  0K 0   D: 12K 1

@  09:14a  {TODAY}            Node   1
@+ Telnet  ann.example.net [192.0.2.21]
++ (0007)  Ann Archer                 Fast-Logon 1204 - 2
D- downloaded tools.zip (12000 bytes) from Main Files
   Estimated Time: 00:00:03  Transfer Time: 00:00:01
D- downloaded game pack.zip (30000 bytes) from Main Files
U- removed oldnotes.txt from Main Uploads
@- 09:31a  T: 17   R:  4   P:  0   E:  0   F:  0   U:  0K 0   D: 41K 2

@  10:02a  {TODAY}            Node   1
@+ Telnet  bob.example.net [192.0.2.22]
++ (0008)  Bob Baker                  Logon 1205 - 2
D- downloaded game pack.zip (30000 bytes) from Main Files
@- 10:20a  T: 18   R:  0   P:  0   E:  0   F:  0   U:  0K 0   D: 30K 1

