IMPIND20010305
1|informe.xjs|Presupuesto ~~|0
1|sin_titulo.xjs
0|qubcon1a.xjs|Uno|3
0|qubcon2a.xjs|Dos¶tres|0
