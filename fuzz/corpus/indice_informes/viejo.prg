IMPIND211097
-1|x|saltada
3|a|A
|b
