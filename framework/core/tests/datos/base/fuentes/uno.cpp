// Fixture for the translation base builder: LEN("comentado") must not be taken.
#include "x.h"
/* a block comment with LEN("también comentado") */
void f()
{
    pon(LEN("Abre"));
    pon(LEN("Graba" " datos", "..."));
    pon(LC("Texto·cola"));
    pon(LEN("Con (paréntesis) y \"comillas\""));
    pon(LEN("  Línea 1\n  línea 2  "));
    pon(LEN("tilde ~ dentro"));
    pon(LEN("/* no es comentario */ ni // esto"));
    pon(LEN(variable)); // no literal: nothing
    char c = '"';
    pon(LEN("después de la comilla"));
    pon(LEN(""));
}
