cabecera que se salta|x|No se toma
1|a|  Menú principal·  |z
2|b|Abre|
3|c|Opción ~
4|d||
5|e|Después del vacío
