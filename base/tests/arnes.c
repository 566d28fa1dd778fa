/* Loads copies of the parametric library, each with a catalogue assembled here byte by byte,
   and calls the exports by name. Usage: arnes_base LIBRARY. Exit status: failed checks. */
#include "base/tests/arnes.h"

/* One function-pointer member per export, each named after the export it holds. */
#define X(r, n, a) n##_f n;
typedef struct {
    void* modulo;
    BDC_EXPORTACIONES(X)
} Clib;
#undef X

/* Zeroes the structure first, so a symbol that is not found stays null. RTLD_LOCAL keeps the
   symbols of each copy out of the lookups of the others, so each copy answers from its own
   catalogue. Status 1 only when dlopen fails; missing symbols are counted as failures without
   stopping. */
static int carga(Clib* l, const char* ruta)
{
    memset(l, 0, sizeof *l);
    l->modulo = dlopen(ruta, RTLD_LOCAL | RTLD_NOW);
    if (!l->modulo) {
        fprintf(stderr, "dlopen %s: %s\n", ruta, dlerror());
        ++fallos;
        return 1;
    }
/* dlsym gives a void pointer; storing through void** is the POSIX way to set a function pointer
   from it. */
#define X(r, n, a)                                                                                \
    *(void**)&l->n = dlsym(l->modulo, #n);                                                        \
    COMPRUEBA(l->n != NULL);
    BDC_EXPORTACIONES(X)
#undef X
    return 0;
}

/* The library script shared by the families; MURO calls its marca(), which puts the final 'L' in
   the summaries. */
static const char* LIBRERIA = "function marca(){return 'L';}";
/* The script for the global family: one parameter, Zona, with the options Norte and Sur. */
static const char* GLOBAL = "function BdcDefine(){return 'Zona|Norte|Sur';}\n"
                            "function BdcCalcula(s){return '';}";
/* \xD1 is the capital N with tilde in 1252. */
static const char* MURO =
    "var sel, glo='';\n"
    "function BdcDefine(){return 'Material|Acero|Madera\\r\\n Grosor | Fino|Medio |Grueso\\n';}\n"
    "function BdcGlobal(g,l){glo=l[0]+g[0];}\n"
    "function BdcCalcula(s){sel=s; return s[0]==1&&s[1]==0 ? 'Combinaci\xF3n no v\xE1lida' : 0;}\n"
    "function BdcUnidad(){return 'm2';}\n"
    "function BdcResumen(){return 'Muro '+sel.join(',')+' '+glo+marca();}\n"
    "function BdcTexto(){return 12;}\n"
    "function BdcPliego(){return '\\\\SEC\\\\texto de secci\xF3n\\\\OTRA\\\\final';}\n"
    "function BdcPrecio(){return 'MO001|2|0\\nMT002|1.5|1.1';}";
/* The calculation reads an undefined name, which makes the script host fail; the harness expects
   the recorded error to name the family. */
static const char* ERRONEA = "function BdcDefine(){return 'P|a|b';}\n"
                             "function BdcCalcula(s){return noexiste.x;}";
/* The price is a plain number with no breakdown, so no decomposition codes are expected. */
static const char* PRECIO = "function BdcDefine(){return 'P|a|b';}\n"
                            "function BdcCalcula(s){}\n"
                            "function BdcPrecio(){return 123.5;}";
/* Answers 0 only when all three names are undefined in the engine, and the error text 'objetos'
   otherwise. */
static const char* ESPIA = "function BdcDefine(){return 'P|a';}\n"
                           "function BdcCalcula(s){return typeof ActiveXObject + typeof require"
                           " + typeof XMLHttpRequest == 'undefinedundefinedundefined' ? 0 : 'objetos';}";

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "uso: arnes_base LIBRERIA\n");
        return 2;
    }
    /* Two combinations of two parameters, {0,1} and {1,2}, stored as kind 2, so BdcInvalidos gives
       2 and BdcValidos gives 0. */
    const char lista[] = {0, 1, 1, 2};
    const Cfam familias[] = {{".", NULL, 0, NULL, 0},
                             {"ABC123", NULL, 2, lista, 4},
                             {"ERR001", NULL, 0, NULL, 0},
                             {"PRE001", NULL, 0, NULL, 0},
                             {"SPY001", NULL, 0, NULL, 0}};
    /* A writable copy, so that the scripts can be set into the constant table. */
    Cfam f[5];
    memcpy(f, familias, sizeof f);
    f[0].guion = GLOBAL;
    f[1].guion = MURO;
    f[2].guion = ERRONEA;
    f[3].guion = PRECIO;
    f[4].guion = ESPIA;
    /* Four copies are written: cat1 with all five families, cat2 with only XYZ999 and an empty
       library script, plana without a catalogue, and rota with a trailer that points past the
       data. */
    escribe(argv[1], "cat1.so", LIBRERIA, f, 5, 0);
    Cfam otra = {"XYZ999", PRECIO, 0, NULL, 0};
    escribe(argv[1], "cat2.so", "", &otra, 1, 0);
    escribe(argv[1], "plana.so", NULL, NULL, 0, 0);
    escribe(argv[1], "rota.so", LIBRERIA, f, 5, 1);

    Clib a, b, p, r;
    if (carga(&a, "./cat1.so") || carga(&b, "./cat2.so") || carga(&p, "./plana.so") ||
        carga(&r, "./rota.so"))
        return 1;
    COMPRUEBA(a.BdcCodificacion() == 0);
    COMPRUEBA(a.BdcTipoPliego() == 1);
    MISMO_TEXTO(a.BdcFecha(), "00002003");
    MISMO_TEXTO(a.BdcTipo(NULL), "");

    /* Global family. */
    COMPRUEBA(a.BdcGloParNumero() == 1);
    MISMO_TEXTO(a.BdcGloParRotulo(0), "Zona");
    COMPRUEBA(a.BdcGloOpcNumero(0) == 2);
    MISMO_TEXTO(a.BdcGloOpcRotulo(0, 1), "Sur");

    BDC_HANDLE h = a.BdcLee("ABC123$");
    COMPRUEBA(h != NULL);
    COMPRUEBA(a.BdcParNumero(h) == 2);
    MISMO_TEXTO(a.BdcParRotulo(h, 1), "Grosor");
    MISMO_TEXTO(a.BdcParRotulo(h, -1), "Grosor");
    COMPRUEBA(a.BdcOpcNumero(h, 1) == 3);
    MISMO_TEXTO(a.BdcOpcRotulo(h, 1, 0), "Fino");
    MISMO_TEXTO(a.BdcOpcRotulo(h, 1, 2), "Grueso");
    /* Preset so that the check can show BdcValidos leaves the pointer untouched when it answers 0. */
    const uint8_t* l = (const uint8_t*)"x";
    COMPRUEBA(a.BdcValidos(h, &l) == 0 && l[0] == 'x');
    /* l[2] and l[3] are the bytes of the second combination. */
    COMPRUEBA(a.BdcInvalidos(h, &l) == 2 && l[2] == 1 && l[3] == 2);

    /* Before the global choice each global value is -1 and its label the wrapped last. */
    int32_t op[2] = {1, 2};
    /* The options {1,2} become the selection {2,3}, which gives the letters 'b' and 'c'. The
       script sees the choice counted from 0, which is why its summary shows "1,2". */
    COMPRUEBA(a.BdcCalcula(h, op) == 0);
    MISMO_TEXTO(a.BdcCodigo(h), "ABC123bc");
    MISMO_TEXTO(a.BdcResumen(h), "Muro 1,2 Sur-1L");
    MISMO_TEXTO(a.BdcUnidad(h), "m2");
    /* The script returns a number, not a string, so the text stays empty. */
    MISMO_TEXTO(a.BdcTexto(h), ""); /* not a string */
    COMPRUEBA(a.BdcDesNumero(h) == 2);
    MISMO_TEXTO(a.BdcDesCodigo(h, 0), "MO001");
    /* Index 3 wraps modulo the 2 codes, to MT002. */
    MISMO_TEXTO(a.BdcDesCodigo(h, 3), "MT002");
    double v = -1;
    COMPRUEBA(a.BdcFactor(h, 0, &v) == 0 && v == 1.0);
    COMPRUEBA(a.BdcFactor(h, 1, &v) == 0 && v == 1.1);
    COMPRUEBA(a.BdcRendimiento(h, 0, &v) == 0 && v == 2.0);
    COMPRUEBA(a.BdcPrecio(h, &v) == 0 && v == 0);
    MISMO_TEXTO(a.BdcPliego(h, 0, 1, "SEC", 0), "texto de secci\xF3n");
    MISMO_TEXTO(a.BdcPliego(h, 0, 1, "OTRA", 0), "final");
    COMPRUEBA(a.BdcPliego(h, 0, 1, "NO", 0) == NULL);
    MISMO_TEXTO(a.BdcPliego(h, 0, 2, "SEC", 0), "");
    const char* e = NULL;
    /* Format 1 is refused, and its recorded error is then read back through BdcError. */
    COMPRUEBA(a.BdcPliego(h, 1, 1, NULL, 0) == NULL);
    COMPRUEBA(a.BdcError(h, &e) == 1);
    MISMO_TEXTO(e, "Formato no soportado");

    /* The global choice: -5 selects the first option. */
    int32_t g[1] = {-5};
    /* -5 is clamped to the first option, Norte. The global value g[0] then becomes 0, so the
       summary ends in "Norte0L". */
    COMPRUEBA(a.BdcGloCalcula(g) == 0);
    COMPRUEBA(a.BdcCalcula(h, op) == 0);
    MISMO_TEXTO(a.BdcResumen(h), "Muro 1,2 Norte0L");

    /* An error text from the script fails with it. */
    int32_t malo[2] = {1, 0};
    /* The script sees {1,0}, the pair it refuses, so the calculation fails with the script's text. */
    COMPRUEBA(a.BdcCalcula(h, malo) == 1);
    COMPRUEBA(a.BdcError(h, &e) == 1);
    MISMO_TEXTO(e, "Combinaci\xF3n no v\xE1lida");
    COMPRUEBA(a.BdcValida(h, malo) == 1);
    COMPRUEBA(a.BdcValida(h, op) == 0);
    COMPRUEBA(a.BdcDesNumero(h) == 0); /* a check fetches no results */

    /* An unchosen option calculates nothing and reports success. */
    int32_t nada[2] = {-1, 0};
    /* The first option, -1, becomes selection 0. */
    COMPRUEBA(a.BdcCalcula(h, nada) == 0);
    COMPRUEBA(a.BdcPrecio(h, &v) == 0 && v == 0);
    COMPRUEBA(a.BdcCodigo(h) == NULL);

    /* Two handles of one family are independent. */
    BDC_HANDLE h2 = a.BdcLee("ABC123");
    int32_t op2[2] = {0, 0};
    /* Each handle keeps its own selection and results, while the global choice set earlier stays
       shared. */
    COMPRUEBA(a.BdcCalcula(h, op) == 0 && a.BdcCalcula(h2, op2) == 0);
    MISMO_TEXTO(a.BdcCodigo(h), "ABC123bc");
    MISMO_TEXTO(a.BdcCodigo(h2), "ABC123aa");
    MISMO_TEXTO(a.BdcResumen(h), "Muro 1,2 Norte0L");
    COMPRUEBA(a.BdcCierra(h2) == 0);

    /* Derived codes and family codes. */
    int32_t dec[8] = {9, 9};
    BDC_HANDLE hd = a.BdcDecodifica("ABC123bc", dec);
    COMPRUEBA(hd != NULL && dec[0] == 1 && dec[1] == 2);
    MISMO_TEXTO(a.BdcCodigo(hd), "ABC123bc");
    a.BdcCierra(hd);
    /* Three letters for two parameters. */
    COMPRUEBA(a.BdcDecodifica("ABC123bcd", dec) == NULL);
    /* Only 6 characters long, so no letters can remain after a family code. */
    COMPRUEBA(a.BdcDecodifica("ABC12b", dec) == NULL);
    MISMO_TEXTO(a.BdcFamilia("ABC123bc"), "ABC123$");
    /* "ABC123$zz" misses, and the entry before its place, "ABC123", is a prefix of it. */
    MISMO_TEXTO(a.BdcFamilia("ABC123$zz"), "ABC123$");
    /* The entry before the place of "ABD" is "ABC123", which is not a prefix of it. */
    COMPRUEBA(a.BdcFamilia("ABD") == NULL);
    COMPRUEBA(a.BdcLee("abc123") == NULL);
    COMPRUEBA(a.BdcLee("NOHAY") == NULL);
    /* The handle is ignored, and the previous BdcLee cleared the last error. */
    COMPRUEBA(a.BdcError(NULL, &e) == 0 && e == NULL);

    /* A script error names the family. */
    BDC_HANDLE he = a.BdcLee("ERR001");
    int32_t uno[1] = {0};
    COMPRUEBA(he != NULL);
    COMPRUEBA(a.BdcCalcula(he, uno) == 1);
    COMPRUEBA(a.BdcError(he, &e) == 1 && e && strstr(e, "ERR001") != NULL);
    a.BdcCierra(he);

    /* A plain price. */
    BDC_HANDLE hp = a.BdcLee("PRE001");
    COMPRUEBA(a.BdcCalcula(hp, uno) == 0);
    COMPRUEBA(a.BdcPrecio(hp, &v) == 0 && v == 123.5 && a.BdcDesNumero(hp) == 0);
    a.BdcCierra(hp);

    /* Scripts reach no objects of the host. */
    BDC_HANDLE hs = a.BdcLee("SPY001");
    COMPRUEBA(a.BdcCalcula(hs, uno) == 0);
    a.BdcCierra(hs);

    /* Null handles and the exports not served. */
    COMPRUEBA(a.BdcParNumero(NULL) == 0 && a.BdcParRotulo(NULL, 0) == NULL);
    COMPRUEBA(a.BdcCalcula(NULL, op) == 0 && a.BdcPrecio(NULL, &v) == 1);
    COMPRUEBA(a.BdcClaves(h) == 0 && a.BdcComentario(h) == 0 && a.BdcCodParrafo(1, 2, 3, 4) == 0);
    COMPRUEBA(a.BdcTexParrafo(1, 2) == 0 && a.BdcComercNumero(1, 2) == 0);
    COMPRUEBA(a.BdcComercCodigo(1, 2, 3, 4, 5) == 0);
    COMPRUEBA(a.BdcCierra(h) == 0 && a.BdcCierra(NULL) == 0);

    /* The second copy answers from its own catalogue. */
    COMPRUEBA(b.BdcLee("ABC123") == NULL);
    COMPRUEBA(a.BdcLee("XYZ999") == NULL);
    BDC_HANDLE hx = b.BdcLee("XYZ999");
    /* cat2 has no "." family, so it has no global parameters. */
    COMPRUEBA(hx != NULL && b.BdcGloParNumero() == 0);
    COMPRUEBA(b.BdcCalcula(hx, uno) == 0 && b.BdcPrecio(hx, &v) == 0 && v == 123.5);
    b.BdcCierra(hx);

    /* Without a catalogue, or with a trailer past the end: nothing, but answers. */
    COMPRUEBA(p.BdcLee("ABC123") == NULL && p.BdcGloParNumero() == 0);
    COMPRUEBA(p.BdcFamilia("ABC123") == NULL && p.BdcDecodifica("ABC123bc", dec) == NULL);
    MISMO_TEXTO(p.BdcFecha(), "00002003");
    /* The broken trailer gives no catalogue, yet the exports still answer. */
    COMPRUEBA(r.BdcLee("ABC123") == NULL && r.BdcGloParNumero() == 0);

    dlclose(a.modulo);
    dlclose(b.modulo);
    dlclose(p.modulo);
    dlclose(r.modulo);
    if (fallos)
        fprintf(stderr, "%d comprobaciones fallidas\n", fallos);
    else
        printf("arnes_base: todo correcto\n");
    return fallos ? 1 : 0;
}
