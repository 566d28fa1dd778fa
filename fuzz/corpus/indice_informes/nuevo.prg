IMPIND20010305
1||Obras ¶ varios|0
2|pre1|Presupuesto|3
