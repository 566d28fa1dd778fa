// A parametric library for the tests of the engine: it decodes codes itself (coding 1) and
// gives its specification text by sections. One family "VIG" of two parameters (2 and 3
// options); the code's last two letters are the options ("VIGab"). No state but handles.
#include <cstdint>
#include <cstring>
#include <string>

#include "base/bdc.h"

namespace
{
struct Familia {
    int32_t op[2] = {0, 0};
};
std::string texto;
} // namespace

#define EXPORTA extern "C" __attribute__((visibility("default")))

EXPORTA int BdcCodificacion(void)
{
    return 1;
}
EXPORTA int BdcTipoPliego(void)
{
    return 3;
}
EXPORTA BDC_HANDLE BdcLee(const char* c)
{
    return c && std::strcmp(c, "VIG") == 0 ? new Familia : nullptr;
}
EXPORTA BDC_HANDLE BdcDecodifica(const char* c, int32_t* op)
{
    if (!c || std::strlen(c) != 5 || std::strncmp(c, "VIG", 3) != 0)
        return nullptr;
    op[0] = c[3] - 'a';
    op[1] = c[4] - 'a';
    return new Familia;
}
EXPORTA int BdcCierra(BDC_HANDLE h)
{
    delete static_cast<Familia*>(h);
    return 0;
}
EXPORTA int BdcParNumero(BDC_HANDLE)
{
    return 2;
}
EXPORTA const char* BdcParRotulo(BDC_HANDLE, int p)
{
    return p ? "Canto" : "Luz";
}
EXPORTA int BdcOpcNumero(BDC_HANDLE, int p)
{
    return p ? 3 : 2;
}
EXPORTA const char* BdcOpcRotulo(BDC_HANDLE, int p, int o)
{
    static const char* t[2][3] = {{"4 m", "6 m", ""}, {"20", "25", "30"}};
    return t[p & 1][o % 3];
}
EXPORTA int BdcValidos(BDC_HANDLE, const uint8_t** l)
{
    static const uint8_t lista[] = {0, 0, 1, 1};
    *l = lista;
    return 2;
}
EXPORTA int BdcCalcula(BDC_HANDLE h, const int32_t* op)
{
    Familia* f = static_cast<Familia*>(h);
    f->op[0] = op[0];
    f->op[1] = op[1];
    return 0;
}
EXPORTA const char* BdcCodigo(BDC_HANDLE h)
{
    const Familia* f = static_cast<Familia*>(h);
    texto = "VIG";
    texto += static_cast<char>('a' + f->op[0]);
    texto += static_cast<char>('a' + f->op[1]);
    return texto.c_str();
}
EXPORTA const char* BdcTipo(BDC_HANDLE)
{
    return "2";
}
// Sections "GEN", "MAT" and "EJE"; "MAT" has no text. Texts are in code page 850 (0xA4 is
// "ñ") with trailing blanks.
EXPORTA const char* BdcPliego(BDC_HANDLE, int formato, int parte, const char* seccion, intptr_t)
{
    if (formato == 0 && parte == 0)
        return "GEN\\ MAT \\EJE";
    if (formato != 3 || !seccion)
        return nullptr;
    const std::string s = seccion;
    if (s == "GEN")
        texto = parte == 0 ? "Dise\xA4o  \r\n" : "";
    else if (s == "EJE")
        texto = parte == 0 ? "Montaje" : "Medido en obra ";
    else
        texto.clear();
    return texto.c_str();
}
EXPORTA int BdcDesNumero(BDC_HANDLE)
{
    return 2;
}
EXPORTA const char* BdcDesCodigo(BDC_HANDLE, int i)
{
    return i ? "MT1" : "MO1";
}
EXPORTA int BdcRendimiento(BDC_HANDLE, int i, double* r)
{
    *r = i ? 0.5 : 2;
    return 0;
}
EXPORTA int BdcFactor(BDC_HANDLE, int i, double* f)
{
    *f = i ? 0.99998 : 1.000004;
    return 0;
}
