IMPIND211097
-1|qubimp1a|No|0
0|qubimp1b|Si|4

   
7
