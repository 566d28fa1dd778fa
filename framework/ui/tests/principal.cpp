// Test main of the framework windows.
#include "framework/ui/tests/principal.h"

int main(int argc, char** argv)
{
    return ejecuta_pruebas_marco(argc, argv, "cubrel_ui");
}
