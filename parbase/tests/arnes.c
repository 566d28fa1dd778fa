/* Loads copies of the parbase library, each with a catalogue assembled here byte by byte,
   and calls the exports by name. Usage: arnes_parbase LIBRARY. Exit status: failed checks. */
#include "base/tests/arnes.h"

/* The exports of parbase, found by name; the ones base adds must be missing. */
#define PARBASE(X)                                                                                \
    X(BdcCodificacion) X(BdcTipoPliego) X(BdcGloParNumero) X(BdcGloOpcNumero) X(BdcGloParRotulo)  \
    X(BdcGloOpcRotulo) X(BdcGloCalcula) X(BdcGloError) X(BdcLee) X(BdcError) X(BdcParNumero)      \
    X(BdcOpcNumero) X(BdcParRotulo) X(BdcOpcRotulo) X(BdcValidos) X(BdcInvalidos) X(BdcValida)    \
    X(BdcCalcula) X(BdcCierra) X(BdcDesNumero) X(BdcDesCodigo) X(BdcRendimiento) X(BdcPrecio)     \
    X(BdcCodigo) X(BdcResumen) X(BdcTexto) X(BdcPliego) X(BdcCodParrafo) X(BdcTexParrafo)         \
    X(BdcClaves) X(BdcComentario) X(BdcUnidad) X(BdcDecodifica)
/* For each export name n, X expands to a field of type n_f named n. Clib therefore holds the
   module handle and one function pointer per name, in PARBASE order. */
#define X(n) n##_f n;
typedef struct {
    void* modulo;
    PARBASE(X)
} Clib;
#undef X

/* Zeroes the struct, then opens the library with RTLD_NOW so unresolved symbols fail at open, and
   RTLD_LOCAL so the two copies do not share symbols. A failed dlopen counts one failure and
   returns 1; a missing export counts a failure but still returns 0. */
static int carga(Clib* l, const char* ruta)
{
    memset(l, 0, sizeof *l);
    l->modulo = dlopen(ruta, RTLD_LOCAL | RTLD_NOW);
    if (!l->modulo) {
        fprintf(stderr, "dlopen %s: %s\n", ruta, dlerror());
        ++fallos;
        return 1;
    }
#define X(n)                                                                                      \
    *(void**)&l->n = dlsym(l->modulo, #n);                                                        \
    COMPRUEBA(l->n != NULL);
    PARBASE(X)
#undef X
    COMPRUEBA(dlsym(l->modulo, "BdcFecha") == NULL && dlsym(l->modulo, "BdcFamilia") == NULL);
    COMPRUEBA(dlsym(l->modulo, "BdcFactor") == NULL && dlsym(l->modulo, "BdcTipo") == NULL);
    return 0;
}

/* Script shared by the families. For example, opciones(3) gives "|o1|o2|o3", which becomes an
   option list in a definition. */
static const char* LIBRERIA = "function opciones(n){var r=''; for(var i=1;i<=n;++i) r+='|o'+i; return r;}";
static const char* GLOBAL = "function BdcDefine(){return 'Zona|Norte|Sur';}\n"
                            "function BdcCalcula(s){return '';}";
/* Family script with two parameters: 3 options, then 28 options. BdcCalcula keeps the choice and
   BdcGlobal keeps the first global value, both read by BdcResumen. BdcPrecio returns two
   decomposition lines, and BdcPliego returns text split at the X and Y markers. */
static const char* EHA = "var sel, glo;\n"
                         "function BdcDefine(){return 'Tipo'+opciones(3)+'\\nDi\xE1metro'+opciones(28);}\n"
                         "function BdcGlobal(g,l){glo=l[0];}\n"
                         "function BdcCalcula(s){sel=s;}\n"
                         "function BdcResumen(){return 'Barra '+sel.join('-')+' '+glo+' '+typeof velto.red;}\n"
                         "function BdcPliego(){return '\\\\X\\\\corte\\\\Y\\\\resto';}\n"
                         "function BdcPrecio(){return 'A|2\\nB|0.5|1.1';}";
/* This family has no BdcCalcula, so calculation goes through BdcValida; its price is a plain
   number. */
static const char* ENE = "function BdcDefine(){return 'P|a|b';}\n"
                         "function BdcValida(s){}\n"
                         "function BdcPrecio(){return 2.5;}";
/* Two parameters with two options each; its catalogue entry below adds a 6-byte list. */
static const char* KIN = "function BdcDefine(){return 'P|a|b\\nQ|a|b';}\n"
                         "function BdcCalcula(s){}";

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "uso: arnes_parbase LIBRERIA\n");
        return 2;
    }
    /* The entry coded "." carries GLOBAL, whose single parameter, with options Norte and Sur, is
       what the BdcGlo* checks read. */
    const char lista[] = {0, 1, 1, 0, 1, 1};
    Cfam f[4] = {{".", GLOBAL, 0, NULL, 0},
                 {"EHA010", EHA, 0, NULL, 0},
                 {"KIN002", KIN, 2, lista, 6},
                 {"\xD1" "AB001", ENE, 0, NULL, 0}};
    /* Two copies are built from the library named on the command line: par1.so with the shared
       script and the four families, and plana.so with no catalogue. Both are loaded from the
       current folder. */
    escribe(argv[1], "par1.so", LIBRERIA, f, 4, 0);
    escribe(argv[1], "plana.so", NULL, NULL, 0, 0);
    Clib a, p;
    if (carga(&a, "./par1.so") || carga(&p, "./plana.so"))
        return 1;
    COMPRUEBA(a.BdcCodificacion() == 0 && a.BdcTipoPliego() == 1);
    COMPRUEBA(a.BdcGloParNumero() == 1);
    MISMO_TEXTO(a.BdcGloOpcRotulo(0, -1), "Sur");
    int32_t g[1] = {-1};
    COMPRUEBA(a.BdcGloCalcula(g) == 0);

    BDC_HANDLE h = a.BdcLee("EHA010$x");
    COMPRUEBA(h != NULL);
    MISMO_TEXTO(a.BdcCodigo(h), "EHA010"); /* the family code alone before a choice */
    /* Two parameters, and the checks expect -1 to give the count of the 28-option parameter;
       option index 27 of parameter 1 is the 28th label, "o28". */
    COMPRUEBA(a.BdcParNumero(h) == 2 && a.BdcOpcNumero(h, -1) == 28);
    MISMO_TEXTO(a.BdcOpcRotulo(h, 1, 27), "o28");
    /* Option k maps to a letter, a–z for 0–25 and then capitals from 26. So 2 gives c and 27 gives
       B, making the derived code EHA010cB. */
    int32_t op[2] = {2, 27};
    COMPRUEBA(a.BdcCalcula(h, op) == 0);
    MISMO_TEXTO(a.BdcCodigo(h), "EHA010cB");
    /* The summary joins the choice "2-27", the global's first value "Norte" and typeof velto.red. */
    MISMO_TEXTO(a.BdcResumen(h), "Barra 2-27 Norte function");
    COMPRUEBA(a.BdcUnidad(h) == NULL);
    COMPRUEBA(a.BdcDesNumero(h) == 2);
    MISMO_TEXTO(a.BdcDesCodigo(h, 1), "B");
    double v = -1;
    COMPRUEBA(a.BdcRendimiento(h, 1, &v) == 0 && v == 0.5);
    COMPRUEBA(a.BdcPrecio(h, &v) == 0 && v == 0);
    /* Key X selects "corte" and Y selects "resto"; the checks expect a third argument of 2 to give
       empty text, and a second argument of 3 to fail with error 1. */
    MISMO_TEXTO(a.BdcPliego(h, 0, 1, "X", 0), "corte");
    MISMO_TEXTO(a.BdcPliego(h, 0, 1, "Y", 0), "resto");
    MISMO_TEXTO(a.BdcPliego(h, 0, 2, "X", 0), "");
    const char* e = NULL;
    COMPRUEBA(a.BdcPliego(h, 3, 1, "X", 0) == NULL && a.BdcError(h, &e) == 1);
    MISMO_TEXTO(e, "Formato no soportado");

    /* A second handle of the family is independent. */
    BDC_HANDLE h2 = a.BdcLee("EHA010");
    int32_t op2[2] = {0, 0};
    COMPRUEBA(a.BdcCalcula(h2, op2) == 0);
    /* Options 0 and 0 give "aa", while the first handle keeps its own "cB". */
    MISMO_TEXTO(a.BdcCodigo(h2), "EHA010aa");
    MISMO_TEXTO(a.BdcCodigo(h), "EHA010cB");
    a.BdcCierra(h2);

    /* Derived codes decode with the letter table; a letter beyond the options is refused. */
    int32_t dec[2] = {0, 0};
    /* Decoding reverses the table: c gives 2 and B gives 27. */
    BDC_HANDLE hd = a.BdcDecodifica("EHA010cB", dec);
    COMPRUEBA(hd != NULL && dec[0] == 2 && dec[1] == 27);
    a.BdcCierra(hd);
    COMPRUEBA(a.BdcDecodifica("EHA010dB", dec) == NULL); /* "d" is option 4 of 3 */
    COMPRUEBA(a.BdcDecodifica("EHA010cZ", dec) == NULL); /* "Z" is option 52 of 28 */
    /* A bare family code has no letters to decode, so it is refused. */
    COMPRUEBA(a.BdcDecodifica("EHA010", dec) == NULL);

    /* The unchosen option: nothing runs, the family code alone. */
    int32_t nada[2] = {-1, 0};
    /* With the first option at -1, the code falls back to the family code and the decomposition
       count is 0. */
    COMPRUEBA(a.BdcCalcula(h, nada) == 0);
    MISMO_TEXTO(a.BdcCodigo(h), "EHA010");
    COMPRUEBA(a.BdcDesNumero(h) == 0);
    a.BdcCierra(h);

    /* A family coded with a capital N with tilde, calculated through BdcValida. */
    BDC_HANDLE hn = a.BdcLee("\xD1" "AB001");
    int32_t uno[1] = {1};
    /* Option 1 gives the letter b, and the numeric return of the script becomes the price 2.5. */
    COMPRUEBA(hn != NULL && a.BdcCalcula(hn, uno) == 0);
    COMPRUEBA(a.BdcPrecio(hn, &v) == 0 && v == 2.5);
    MISMO_TEXTO(a.BdcCodigo(hn), "\xD1" "AB001b");
    a.BdcCierra(hn);

    /* Invalid combinations. */
    BDC_HANDLE hk = a.BdcLee("KIN002");
    const uint8_t* l = (const uint8_t*)"x";
    /* The checks expect BdcValidos to return 0 and leave l pointing at "x"; BdcInvalidos returns
       3. */
    COMPRUEBA(a.BdcValidos(hk, &l) == 0 && l[0] == 'x');
    COMPRUEBA(a.BdcInvalidos(hk, &l) == 3);
    a.BdcCierra(hk);
    /* An unknown family returns NULL, and BdcError on a NULL handle returns 0. */
    COMPRUEBA(a.BdcLee("NOHAY1") == NULL && a.BdcError(NULL, &e) == 0);
    COMPRUEBA(a.BdcClaves(NULL) == 0 && a.BdcCodParrafo(1, 2, 3, 4) == 0 && a.BdcTexParrafo(1, 2) == 0);

    /* The copy without a catalogue finds no family and no global parameter. */
    COMPRUEBA(p.BdcLee("EHA010") == NULL && p.BdcGloParNumero() == 0);
    dlclose(a.modulo);
    dlclose(p.modulo);
    if (fallos)
        fprintf(stderr, "%d comprobaciones fallidas\n", fallos);
    else
        printf("arnes_parbase: todo correcto\n");
    /* Failed checks are reported on stderr, and any failure makes the exit status 1. */
    return fallos ? 1 : 0;
}
