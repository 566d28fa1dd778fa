D01|m2|Muro de ladrillo|3|A01|2.5|O01|0.75|MAUX|1
D02|u|Solo porcentaje|3
D03|u|Sin nada|
