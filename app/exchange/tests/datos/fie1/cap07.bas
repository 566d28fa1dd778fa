Cimentaci¢n
1|D01|Zapata 1|1|2|3|0.5|Zapata 2|2|||
2|D02|
