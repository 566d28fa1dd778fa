// Test runner: the preview is a framework window; temporary files also go to the private home.
#include "framework/ui/tests/principal.h"

int main(int argc, char** argv)
{
    return ejecuta_pruebas_marco(argc, argv, "cubrel_previa", true);
}
