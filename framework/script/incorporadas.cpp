// The built-in names of every script: their table, lookup and execution.
#include "framework/script/incorporadas.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/letras.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/redondeo.h"
#include "framework/core/rtf.h"
#include "framework/core/utf8.h"
#include "platform/automation/Cvariante.h"
#include "framework/script/Cscript.h"
#include "framework/script/objetos.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/Cini.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/copias.h"
#include "framework/sys/dbf.h"
#include "framework/sys/programa.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// Handed to posix_spawnp so that started programs inherit this process's environment.
extern char** environ;

std::string& archivo_pdf_pendiente()
{
    // Pending file names kept for the whole program run; imparcpdf and imparcdes store them.
    static std::string s;
    return s;
}

std::string& archivo_impresion_pendiente()
{
    static std::string s;
    return s;
}

// ---------------------------------------------------------------------------------------
// Programs, started from an argument vector

namespace
{
// Takes the vector by value, so the strings that v points into stay alive through the call. The
// child is not waited for, so 0 means only that the spawn worked, not how the program ended.
int lanza(std::vector<std::string> argv)
{
    std::vector<char*> v;
    for (auto& a : argv)
        v.push_back(a.data());
    v.push_back(nullptr);
    pid_t pid;
    int e = ::posix_spawnp(&pid, v[0], nullptr, nullptr, v.data(), environ);
    // A spawn failure is reported through error_sistema, naming the program.
    if (e != 0)
        return error_sistema(formatea("%s", de_utf8(argv[0]).c_str()), e);
    return 0;
}

int ejecuta_programa(const char* programa, const char* archivo)
{
    if (!programa || !*programa)
        return error_pon(LEN("No se puede ejecutar el programa"));
    // The program and its file are converted with a_utf8 before the spawn, since posix_spawnp
    // takes byte strings.
    std::vector<std::string> argv{a_utf8(programa)};
    if (archivo && *archivo)
        argv.push_back(a_utf8(archivo));
    return lanza(std::move(argv));
}

int abre_documento(const char* documento)
{
    if (!documento || !*documento)
        return error_pon(LEN("No se puede abrir el documento"));
    // Documents open through xdg-open, which picks the program.
    return lanza({"xdg-open", a_utf8(documento)});
}
} // namespace

namespace
{
struct Nombre {
    const char* nombre;
    // Several names share one id, such as "publico" and "dirpublico" with 1400, so aliases behave
    // the same.
    int32_t id;
};

// In lookup order; the second names after the first ones.
constexpr Nombre NOMBRES[] = {
    {"error", 1000}, {"erro", 10000}, {"limpia_error", 10001}, {"salir", 1001},
    {"prin", 10010}, {"hora", 1070}, {"horas", 1071}, {"fecha", 1002}, {"fecdia", 1043},
    {"fecmes", 1044}, {"fecano", 1045}, {"fecsemdia", 10451}, {"fecmesdias", 10452},
    {"fecdianombre", 1046}, {"fecmesnombre", 1047}, {"fecdias", 1048}, {"fecagrega", 1049},
    {"write", 10031}, {"writeline", 10032}, {"incluir", 1004}, {"hoy", 1005}, {"letra", 1006},
    {"formato", 1007}, {"inter", 1008}, {"programa", 10122}, {"red", 1013}, {"redcs", 10131},
    {"rtf2tex", 1014}, {"lc", 1050}, {"lencmp", 1051},
    {"winejecuta", 1020}, {"windatos", 1021}, {"notepad", 1022}, {"diaedita", 1030},
    {"diapregunta", 1031}, {"diainforma", 1032}, {"diaavisa", 1033}, {"diaerror", 1034},
    {"inilee", 1102}, {"inigraba", 1103}, {"DEBUG", 1200}, {"dbf_lee", 1201},
    {"dbf_graba", 1202}, {"regprilee", 1203}, {"regprigraba", 1204},
    {"arccamino", 1300}, {"arcnombre", 1301}, {"arcextension", 1302}, {"arcrelativo", 1303},
    {"arclee", 1310}, {"arcgraba", 1311}, {"arccopia", 1312}, {"arcrenombra", 1313},
    {"arcelimina", 1314}, {"arcexiste", 1315}, {"arcgrabable", 1316},
    {"dirpublico", 1400}, {"dirprivado", 1401}, {"dirtemporal", 1402}, {"dircrea", 1410},
    {"direlimina", 1411}, {"dirlee", 1412}, {"dirmaslee", 1413}, {"direxiste", 1414},
    {"imparcpdf", 1500}, {"imparcdes", 1501},
    {"Cmapi", 10500}, {"Cftp", 10550}, {"Czip", 10560}, {"Cgrf", 10600}, {"Cima", 10601},
    {"Chor", 10700}, {"Cvornik", 10800}, {"Cvek", 10900},
    {"publico", 1400}, {"director", 1401}, {"temporal", 1402}, {"filcamino", 1300},
    {"filnombre", 1301}, {"filextension", 1302}, {"filrelativo", 1303}, {"ineftp", 10550},
    {"dibgrf", 10600}, {"dibima", 10601}, {"tiehor", 10700},
};

// The arguments of a call, in script order.
struct Args {
    const Parametros& p;
    size_t n() const { return p.numero(); }
    const Variant& a(size_t i) const { return p.arg(i); }
    // Past the last argument the type reads as VT_EMPTY. ent, num and txt are then false and vacio
    // is true, which lets optional arguments be checked without testing the count first.
    uint16_t t(size_t i) const { return i < n() ? a(i).tipo() : VT_EMPTY; }
    bool ent(size_t i) const { return t(i) == VT_I4; }
    bool num(size_t i) const { return t(i) == VT_R8; }
    bool txt(size_t i) const { return t(i) == VT_BSTR; }
    bool vacio(size_t i) const { return t(i) == VT_EMPTY || t(i) == VT_NULL; }
    bool todos_texto() const
    {
        for (size_t i = 0; i < n(); ++i)
            if (!txt(i))
                return false;
        return true;
    }
    std::string s(size_t i) const { return a(i).texto(); }
    // Both convert through Cdato, so they accept any argument type and do not check it; callers
    // check the type first where it matters.
    int32_t e(size_t i) const { return Cdato::Cdato_variant(a(i)).entero(); }
    double r(size_t i) const { return Cdato::Cdato_variant(a(i)).real(); }
};

void pon_texto(Variant* r, const char* t)
{
    // A null result slot is skipped, and a null text is stored as empty after conversion by
    // utf16_de_1252.
    if (r)
        r->pon_bstr(utf16_de_1252(t ? t : ""));
}
void pon_entero(Variant* r, int32_t i)
{
    if (r)
        r->pon_i4(i);
}
void pon_real(Variant* r, double x)
{
    if (r)
        r->pon_r8(x);
}
// A date result: 1111 means a wrong call.
int32_t pon_fecha(Variant* r, int32_t f)
{
    // The value 1111 from the date helpers becomes a parameter error, and no result is set.
    if (f == 1111)
        return DISP_E_BADPARAMCOUNT;
    pon_entero(r, f);
    return S_OK;
}

std::string texto_de(const Variant& v, bool propios)
{
    Cdato d = Cdato::Cdato_variant(v);
    // propios is passed to texto_formato as its first flag; the other two are false.
    const char* t = d.texto_formato(propios, false, false);
    return t ? t : "";
}

int32_t dirlee_script(const Args& a, Variant* r)
{
    // Takes a folder text and an optional integer class. Class 0 or 1 is passed on as given, and
    // any other value becomes 2.
    if (!(a.n() == 1 || a.n() == 2) || !a.txt(0) || (a.n() == 2 && !a.ent(1)))
        return DISP_E_BADPARAMCOUNT;
    int clase = a.n() == 2 ? a.e(1) : 0;
    Clis regs(sizeof(Cbusqueda));
    if (dirlee_registros(a.s(0).c_str(), regs, clase == 0 || clase == 1 ? clase : 2) != 0)
        return E_FAIL;
    Arreglo lista(VT_VARIANT, static_cast<size_t>(regs.numero()));
    for (int i = 0; i < regs.numero(); ++i) {
        const Cbusqueda* b = regs.elemento<Cbusqueda>(i);
        std::tm tm{};
        time_t t = static_cast<time_t>(b->escritura);
        // The time is broken down as UTC with gmtime_r.
        gmtime_r(&t, &tm);
        Arreglo e(VT_VARIANT, 5);
        (void) e.pon(0, Variant::de_texto(b->nombre));
        (void) e.pon(1, Variant::de_i4(b->atributos & ATRIBUTO_CARPETA ? 1 : 0));
        (void) e.pon(2, Variant::de_i4(b->atributos & ATRIBUTO_CARPETA ? 0 : static_cast<int32_t>(static_cast<uint32_t>(b->tamano))));
        (void) e.pon(3, Variant::de_i4(((tm.tm_year + 1900) * 100 + tm.tm_mon + 1) * 100 + tm.tm_mday));
        (void) e.pon(4, Variant::de_i4((tm.tm_hour * 100 + tm.tm_min) * 100 + tm.tm_sec));
        Variant ve;
        ve.pon_arreglo(std::move(e));
        (void) lista.pon(i, ve);
    }
    if (r)
        r->pon_arreglo(std::move(lista));
    return S_OK;
}

int32_t dirmaslee_script(Cscript& h, const Args& a, Variant* r)
{
    if (!(a.n() == 1 || a.n() == 2) || !a.txt(0) || (a.n() == 2 && !a.ent(1)))
        return DISP_E_BADPARAMCOUNT;
    Clistex nombres;
    // A failed read stops the script through interrumpe, while dirlee returns E_FAIL. The optional
    // integer goes to dirlee as its last argument, with 0 when it is absent.
    if (dirlee(a.s(0).c_str(), nombres, 1, a.n() == 2 ? a.e(1) : 0) != 0)
        return h.interrumpe(SCRIPT_FALLO);
    Arreglo lista(VT_VARIANT, static_cast<size_t>(nombres.numero()));
    for (int i = 0; i < nombres.numero(); ++i)
        (void) lista.pon(i, Variant::de_texto(nombres.texto(i)));
    if (r)
        r->pon_arreglo(std::move(lista));
    return S_OK;
}

// diaedita and diapregunta: the texts after the fixed ones are buttons, then "#PCA".
void botones(const std::vector<std::string>& t, size_t desde, const char* b[4],
             std::vector<std::string>& guarda)
{
    // The texts from desde onward are copied, "#PCA" is added, and the first four fill b, with
    // null for the rest. diapregunta with three texts gives t[2], "#PCA", null, null. With six
    // texts, t[2] to t[5] fill all four and "#PCA" is left out. guarda owns the strings, so it
    // must outlive b.
    guarda.assign(t.begin() + static_cast<std::ptrdiff_t>(std::min(desde, t.size())), t.end());
    guarda.push_back("#PCA");
    for (size_t i = 0; i < 4; ++i)
        b[i] = i < guarda.size() ? guarda[i].c_str() : nullptr;
}

// Path of a data folder: no argument, a name, or a name and an extension.
int32_t carpeta_datos(const Args& a, Variant* r, const char* carpeta)
{
    // Up to two arguments, all text. With none, the result is the folder; with a name, and
    // optionally an extension, it is the path composed in that folder.
    if (a.n() > 2 || !a.todos_texto())
        return DISP_E_BADPARAMCOUNT;
    if (a.n() == 0) {
        pon_texto(r, carpeta);
        return S_OK;
    }
    std::string nombre = a.s(0);
    std::string ext = a.n() == 2 ? a.s(1) : "";
    pon_texto(r, camino_absoluto(carpeta, nombre.c_str(), a.n() == 2 ? ext.c_str() : nullptr));
    return S_OK;
}
} // namespace

int32_t Cscript::busca_nombre(std::string_view nombre, int32_t& id)
{
    std::string n(nombre);
    // A linear search in table order with compara_texto mode 1; the first match wins.
    for (const Nombre& e : NOMBRES) {
        if (compara_texto(e.nombre, n.c_str(), 1) == 0) {
            id = e.id;
            return S_OK;
        }
    }
    return DISP_E_MEMBERNOTFOUND;
}

int32_t Cscript::invoca_funcion_script(int32_t id, uint16_t, const Parametros& p, Variant* r)
{
    Args a{p};
    switch (id) {
    // Program control and messages
    case 1000: // error
        // The script always stops; a message is set only when there is exactly one text argument.
        if (a.n() == 1 && a.txt(0))
            error_pon(a.s(0).c_str());
        return interrumpe(SCRIPT_PARADO);
    case 10000: // erro
        if (a.n())
            return DISP_E_BADPARAMCOUNT;
        pon_texto(r, ultimo_error);
        return S_OK;
    case 10001: // limpia_error
        limpia_error();
        return S_OK;
    case 1001: // salir
        // A single nonzero integer argument selects the code variant of exit; anything else is a
        // plain exit.
        return interrumpe(a.n() == 1 && a.ent(0) && a.e(0) != 0 ? SCRIPT_SALIR_CODIGO : SCRIPT_SALIR);
    // Output
    case 10010: { // prin
        // Takes an integer, a real or a text. Any other single argument prints nothing and
        // succeeds, and the printed text is cut to 255 bytes.
        if (a.n() == 0)
            return S_OK;
        if (a.n() > 1)
            return DISP_E_BADPARAMCOUNT;
        std::string t;
        if (a.ent(0))
            t = formatea("%d", a.e(0));
        else if (a.num(0))
            t = real_texto(a.a(0).r8(), -1);
        else if (a.txt(0))
            t = a.s(0);
        else
            return S_OK;
        if (t.size() > 255)
            t.resize(255);
        salida_texto((t + "\n").c_str());
        return S_OK;
    }
    case 10031: // write
    case 10032: { // writeline
        // Arguments are joined by tabs and are never cut. Only writeline ends with "\r\n".
        for (size_t i = 0; i < a.n(); ++i) {
            if (i > 0)
                salida.agrega("\t");
            std::string t = texto_de(a.a(i), true);
            for (char c : t)
                salida.agrega(&c);
        }
        if (id == 10032) {
            salida.agrega("\r");
            salida.agrega("\n");
        }
        return S_OK;
    }
    case 1200: // DEBUG: the debugger panel belongs to the editor; nothing to open here
        return S_OK;
    case 1008: { // inter
        // One argument asks for a text and two ask with a title; only the first argument is passed
        // in either case. The result is 1 for a nonzero answer, and 0 for any other argument
        // count.
        int pide = 0;
        if (a.n() == 1)
            pide = persona().texto(texto_de(a.a(0), false).c_str());
        else if (a.n() == 2)
            pide = persona().titulo(texto_de(a.a(0), false).c_str());
        pon_entero(r, a.n() == 1 || a.n() == 2 ? (pide ? 1 : 0) : 0);
        return S_OK;
    }
    case 10122: // programa
        // With arguments nothing is stored and the call still succeeds.
        if (a.n() == 0) {
            const char* n = nombre_programa();
            pon_texto(r, n ? n : "");
        }
        return S_OK;
    case 1004: // incluir
        return incluye(*this, p, r);

    // Dialogs
    case 1030:
    case 1031:
    case 1032:
    case 1033:
    case 1034: {
        // Every argument must be text. t[0] is the title, and t[1], when present, is the message.
        if (a.n() == 0 || !a.todos_texto())
            return DISP_E_BADPARAMCOUNT;
        std::vector<std::string> t;
        for (size_t i = 0; i < a.n(); ++i)
            t.push_back(a.s(i));
        const char* titulo = t[0].c_str();
        const char* texto = t.size() > 1 ? t[1].c_str() : nullptr;
        if (id == 1030) {
            if (t.size() > 7)
                return DISP_E_BADPARAMCOUNT;
            // diaedita takes at most 7 texts: title, message, starting entry (cut to 255 bytes),
            // and up to four buttons from t[3]. The result is the entry when the dialog answers 0,
            // and empty otherwise.
            std::string entrada = t.size() > 2 ? t[2].substr(0, 255) : "";
            const char* b[4] = {};
            std::vector<std::string> guarda;
            if (t.size() >= 4)
                botones(t, 3, b, guarda);
            int rr = pide_texto(titulo, texto, entrada, b);
            pon_texto(r, rr == 0 ? entrada.c_str() : "");
            return S_OK;
        }
        if (id == 1031) {
            // diapregunta takes at most 6 texts, with buttons from t[2], and returns the dialog's
            // answer number as given.
            if (t.size() > 6)
                return DISP_E_BADPARAMCOUNT;
            const char* b[4] = {};
            std::vector<std::string> guarda;
            if (t.size() >= 3)
                botones(t, 2, b, guarda);
            pon_entero(r, pregunta(titulo, texto, b));
            return S_OK;
        }
        // diainforma, diaavisa and diaerror take at most 3 texts. diaerror shows its first text as
        // the message with no title, and any further texts are ignored.
        if (t.size() > 3)
            return DISP_E_BADPARAMCOUNT;
        if (id == 1034)
            persona().mensaje(Ctipo_mensaje::error, nullptr, titulo);
        else
            persona().mensaje(id == 1032 ? Ctipo_mensaje::informa : Ctipo_mensaje::avisa, titulo,
                              texto);
        return S_OK;
    }
    // Programs
    case 1020: // winejecuta
        if (a.n() == 0 || a.n() > 3 || !a.todos_texto())
            return DISP_E_BADPARAMCOUNT;
        // With one argument the launch code is returned. With a file, a failure stops the script,
        // after setting the third text as the message if there is one.
        if (a.n() == 1) {
            pon_entero(r, ejecuta_programa(a.s(0).c_str(), nullptr));
            return S_OK;
        }
        if (ejecuta_programa(a.s(0).c_str(), a.s(1).c_str()) == 0)
            return S_OK;
        if (a.n() == 3)
            error_pon(a.s(2).c_str());
        return interrumpe(SCRIPT_PARADO);
    case 1021: // windatos
    case 1022: { // notepad
        if (a.n() == 0 || a.n() > 2 || !a.todos_texto())
            return DISP_E_BADPARAMCOUNT;
        // windatos and notepad both open the document with its default program. One argument
        // returns the code; with a second text, a failure stops the script with that message.
        int e = abre_documento(a.s(0).c_str()); // a text file opens in the text editor
        if (a.n() == 1) {
            pon_entero(r, e);
            return S_OK;
        }
        if (e == 0)
            return S_OK;
        error_pon(a.s(1).c_str());
        return interrumpe(SCRIPT_PARADO);
    }

    // Dates
    case 1002: { // fecha
        if (a.n() == 0) {
            pon_entero(r, fecha_trabajo());
            return S_OK;
        }
        // An empty or null first argument gives no result but still succeeds.
        if (a.vacio(0))
            return S_OK;
        // The forms are a date value or one text, which is parsed and returns 1111 as an error on
        // a bad text. An integer date gives text, optionally in a format given as text, and three
        // integers are composed by compone_fecha.
        if (a.n() == 1 && a.t(0) == VT_DATE) {
            pon_texto(r, fecha_texto(dia_de_fecha_hora(a.a(0).fecha(), false)));
            return S_OK;
        }
        if (a.n() == 1 && a.txt(0))
            return pon_fecha(r, lee_fecha(a.s(0).c_str()));
        if (a.n() == 1 && a.ent(0)) {
            pon_texto(r, fecha_texto(a.e(0)));
            return S_OK;
        }
        if (a.n() == 2 && a.ent(0) && a.txt(1)) {
            pon_texto(r, fecha_texto(a.e(0), a.s(1).c_str()));
            return S_OK;
        }
        if (a.n() == 3 && a.ent(0) && a.ent(1) && a.ent(2))
            return pon_fecha(r, compone_fecha(a.e(0), a.e(1), a.e(2)));
        return DISP_E_BADPARAMCOUNT;
    }
    case 1005: // hoy
        pon_entero(r, fecha_trabajo());
        return S_OK;
    case 1043:
    case 1044:
    case 1045: { // fecdia, fecmes, fecano
        if (a.n() > 2 || (a.n() >= 1 && !a.ent(0)) || (a.n() == 2 && !a.ent(1)))
            return DISP_E_BADPARAMCOUNT;
        // Without arguments the working date is used. The integer is read as yyyymmdd: day f %
        // 100, month f / 100 % 100, year f / 10000.
        int32_t f = a.n() ? a.e(0) : fecha_trabajo();
        int32_t d = f % 100, m = f / 100 % 100, y = f / 10000;
        if (a.n() < 2)
            return pon_fecha(r, id == 1043 ? d : id == 1044 ? m : y);
        (id == 1043 ? d : id == 1044 ? m : y) = a.e(1);
        return pon_fecha(r, compone_fecha(d, m, y));
    }
    case 10451:
    case 10452: // fecsemdia, fecmesdias
        if (a.n() != 1 || !a.ent(0))
            return DISP_E_BADPARAMCOUNT;
        // These return plain integers through pon_fecha, so a 1111 from either helper is also
        // taken as an error.
        return pon_fecha(r, id == 10451 ? dia_semana(a.e(0)) : dias_mes_fecha(a.e(0)));
    case 1046:
    case 1047: // fecdianombre, fecmesnombre
        if (a.n() != 1 || !a.ent(0))
            return DISP_E_BADPARAMCOUNT;
        pon_texto(r, id == 1046 ? nombre_dia(a.e(0)) : nombre_mes(a.e(0)));
        return S_OK;
    case 1048: // fecdias
        if (a.n() < 2 || a.n() > 3 || !a.ent(0) || !a.ent(1) || (a.n() == 3 && !a.ent(2)))
            return DISP_E_BADPARAMCOUNT;
        return pon_fecha(r, dias_entre(a.e(0), a.e(1), a.n() == 3 ? a.e(2) : 0));
    case 1049: // fecagrega
        if (a.n() < 2 || a.n() > 4 || !a.ent(0) || !a.ent(1))
            return DISP_E_BADPARAMCOUNT;
        // The third and fourth arguments default to 0 when they are absent or not integers, since
        // t reads VT_EMPTY past the end.
        return pon_fecha(r, suma_fecha(a.e(0), a.e(1), a.ent(2) ? a.e(2) : 0,
                                       a.ent(3) ? a.e(3) : 0));
    // Times
    case 1070: // hora
        if (a.n() == 0)
            return DISP_E_BADPARAMCOUNT;
        // An empty or null first argument gives no result.
        if (a.vacio(0))
            return S_OK;
        if (a.n() != 1 || !a.ent(0))
            return DISP_E_BADPARAMCOUNT;
        pon_texto(r, hora_texto(a.e(0)));
        return S_OK;
    case 1071: // horas
        if (a.n() == 2 && a.ent(0) && a.ent(1)) {
            // Two times give the difference in decimal hours. With two dates as well, 24 hours are
            // added for each day past the first one that dias_entre counts: a count of 3 adds 48,
            // and a count of 0 subtracts 24.
            pon_real(r, hora_decimal(a.e(1)) - hora_decimal(a.e(0)));
            return S_OK;
        }
        if (a.n() == 4 && a.ent(0) && a.ent(1) && a.ent(2) && a.ent(3)) {
            int32_t dias = dias_entre(a.e(2), a.e(3));
            pon_real(r, hora_decimal(a.e(1)) - hora_decimal(a.e(0)) + 24.0 * (dias - 1));
            return S_OK;
        }
        return DISP_E_BADPARAMCOUNT;
    // Numbers
    case 1006: { // letra
        // Arguments are converted without checks. The decimals and mode default to 0, and mode 0
        // passes true.
        double x = a.n() > 0 ? a.r(0) : 0;
        int32_t dec = a.n() > 1 ? a.e(1) : 0;
        int32_t modo = a.n() > 2 ? a.e(2) : 0;
        pon_texto(r, letras_real(x, dec, modo == 0));
        return S_OK;
    }
    case 1007: { // formato
        if (a.n() == 0 || a.n() > 2)
            return DISP_E_BADPARAMCOUNT;
        // An empty value gives no result. A zero value gives an empty text, not "0".
        if (a.t(0) == VT_EMPTY)
            return S_OK;
        double x;
        std::string t;
        // Two arguments format a number with the given decimals; one real uses -1 decimals, and
        // one integer gets thousands separators.
        if (a.n() == 2 && (a.num(0) || a.ent(0)) && a.ent(1)) {
            x = a.r(0);
            t = x == 0 ? "" : real_texto_miles(x, a.e(1));
        } else if (a.n() == 1 && a.num(0)) {
            x = a.a(0).r8();
            t = x == 0 ? "" : real_texto_miles(x, -1);
        } else if (a.n() == 1 && a.ent(0)) {
            t = a.e(0) == 0 ? "" : entero_texto_miles(a.e(0));
        } else
            return DISP_E_BADPARAMCOUNT;
        pon_texto(r, t.c_str());
        return S_OK;
    }
    case 1013:
    case 10131: { // red, redcs
        if (a.n() != 2 || !a.ent(1))
            return DISP_E_BADPARAMCOUNT;
        if (a.vacio(0))
            return S_OK;
        // red rounds a real to the given decimals and leaves an integer unchanged. redcs rounds to
        // significant digits, and for an integer the result is cut back to int32.
        if (a.num(0)) {
            double x = a.a(0).r8();
            pon_real(r, id == 1013 ? redondea(x, a.e(1)) : redondea_significativas(x, a.e(1), false));
        } else if (a.ent(0)) {
            if (id == 1013)
                pon_entero(r, a.e(0));
            else
                pon_entero(r, static_cast<int32_t>(redondea_significativas(a.e(0), a.e(1), false)));
        } else
            return DISP_E_BADPARAMCOUNT;
        return S_OK;
    }
    // Texts
    case 1014: { // rtf2tex
        if (a.n() != 1 || !a.txt(0))
            return DISP_E_BADPARAMCOUNT;
        std::string t = a.s(0);
        // Only a text beginning with "{\rtf" is converted; anything else is returned as it is.
        if (t.compare(0, 5, "{\\rtf") == 0) {
            Clis l = Clis::Clis_texto(t.c_str());
            pon_texto(r, texto_rtf(l));
        } else
            pon_texto(r, t.c_str());
        return S_OK;
    }
    case 1050: // lc
        if (a.n() != 1 || !a.txt(0))
            return DISP_E_BADPARAMCOUNT;
        pon_texto(r, traduce(a.s(0).c_str()));
        return S_OK;
    case 1051: { // lencmp
        if (a.n() < 2 || a.n() > 4 || !a.txt(0) || !a.txt(1) || (a.n() > 2 && !a.ent(2)) ||
            (a.n() > 3 && !a.ent(3)))
            return DISP_E_BADPARAMCOUNT;
        // The mode defaults to 0. A length of 0 or less, or no length, is passed as -1.
        int32_t largo = a.n() > 3 ? a.e(3) : 0;
        pon_entero(r, compara_texto(a.s(0).c_str(), a.s(1).c_str(), a.n() > 2 ? a.e(2) : 0,
                                    largo > 0 ? largo : -1));
        return S_OK;
    }

    // Settings
    case 1102: { // inilee
        if (a.n() != 1 || !a.txt(0))
            return DISP_E_BADPARAMCOUNT;
        // A missing key leaves the result untouched.
        const char* v = ini_programa().lee(a.s(0).c_str(), nullptr);
        if (v)
            pon_texto(r, v);
        return S_OK;
    }
    case 1103: { // inigraba
        if (a.n() != 2 || !a.todos_texto())
            return DISP_E_BADPARAMCOUNT;
        int e = ini_programa().pon(a.s(0).c_str(), a.s(1).c_str());
        // The settings file is written only when the value was set. The result is the setting's
        // code, not the write's.
        if (e == 0)
            (void) ini_programa().graba();
        pon_entero(r, e);
        return S_OK;
    }
    case 1203: { // regprilee
        if (a.n() < 2 || a.n() > 3 || !a.todos_texto())
            return DISP_E_BADPARAMCOUNT;
        // The key is the first two texts joined by "_", and the optional third text is the
        // default.
        std::string clave = a.s(0) + "_" + a.s(1);
        std::string defecto = a.n() == 3 ? a.s(2) : "";
        pon_texto(r, ini_programa().lee(clave.c_str(), defecto.c_str()));
        return S_OK;
    }
    case 1204: { // regprigraba
        if (a.n() != 3 || !a.todos_texto())
            return DISP_E_BADPARAMCOUNT;
        std::string clave = a.s(0) + "_" + a.s(1);
        pon_entero(r, ini_programa().pon(clave.c_str(), a.s(2).c_str()));
        return S_OK;
    }
    case 1201: { // dbf_lee
        if (a.n() != 1 || !a.txt(0))
            return DISP_E_BADPARAMCOUNT;
        Clis t(1);
        if (dbf_a_texto(a.s(0).c_str(), t) != 0)
            t.libera();
        pon_texto(r, t.texto());
        return S_OK;
    }
    case 1202: // dbf_graba
        if (a.n() != 2 || !a.todos_texto())
            return DISP_E_BADPARAMCOUNT;
        pon_entero(r, texto_a_dbf(a.s(0).c_str(), a.s(1).c_str()));
        return S_OK;

    // Paths
    case 1300: { // arccamino
        if (a.n() == 0 || a.n() > 3 || !a.todos_texto())
            return DISP_E_BADPARAMCOUNT;
        if (a.n() == 1) {
            // One argument gives the folder part of the path. With more, a base that is not an
            // existing folder is first cut to its own folder part, and then the name and optional
            // extension are composed into it.
            const char* c = arccamino(a.s(0).c_str(), true);
            pon_texto(r, c ? c : "");
            return S_OK;
        }
        std::string base = a.s(0), nombre = a.s(1), ext = a.n() == 3 ? a.s(2) : "";
        if (!direxiste(base.c_str())) {
            const char* c = arccamino(base.c_str(), true);
            base = c ? c : "";
        }
        const char* c = camino_absoluto(base.c_str(), nombre.c_str(), a.n() == 3 ? ext.c_str() : nullptr);
        pon_texto(r, c ? c : "");
        return S_OK;
    }
    case 1301: { // arcnombre
        if (a.n() == 0 || a.n() > 2 || !a.txt(0) || (a.n() == 2 && !a.ent(1)))
            return DISP_E_BADPARAMCOUNT;
        // A nonzero second argument is passed to arcnombre as true.
        const char* c = arcnombre(a.s(0).c_str(), a.n() == 2 && a.e(1) != 0);
        pon_texto(r, c ? c : "");
        return S_OK;
    }
    case 1302: { // arcextension
        if (a.n() == 0 || a.n() > 2 || !a.todos_texto())
            return DISP_E_BADPARAMCOUNT;
        // With two texts the result is the name with that extension, composed against an empty
        // base.
        const char* c = a.n() == 1 ? arcextension(a.s(0).c_str())
                                   : camino_absoluto("", a.s(0).c_str(), a.s(1).c_str());
        pon_texto(r, c ? c : "");
        return S_OK;
    }
    case 1303: { // arcrelativo
        if (a.n() == 0 || a.n() > 2 || !a.todos_texto())
            return DISP_E_BADPARAMCOUNT;
        // The base defaults to the private folder.
        std::string base = a.n() == 2 ? a.s(1) : carpeta_privada();
        const char* c = arcrelativo(a.s(0).c_str(), base.c_str());
        pon_texto(r, c ? c : "");
        return S_OK;
    }
    // Files
    case 1310: { // arclee
        if (a.n() != 1 || !a.txt(0))
            return DISP_E_BADPARAMCOUNT;
        Clis l(1);
        if (arclee(a.s(0).c_str(), l) != 0)
            l.libera();
        pon_texto(r, l.texto());
        return S_OK;
    }
    case 1311: { // arcgraba: exactly the content's bytes (no terminator added)
        if (a.n() != 2 || !a.todos_texto())
            return DISP_E_BADPARAMCOUNT;
        std::string nombre = a.s(0), contenido = a.s(1);
        // A missing folder of the target is created first; the write's code is the result.
        const char* carpeta = arccamino(nombre.c_str(), true);
        if (carpeta && *carpeta && !direxiste(carpeta))
            dircrea(carpeta, true);
        pon_entero(r, arcgraba_bytes(nombre.c_str(), contenido.data(),
                                     static_cast<int64_t>(contenido.size())));
        return S_OK;
    }
    case 1312:
    case 1313: // arccopia, arcrenombra
        if (a.n() != 2 || !a.todos_texto())
            return DISP_E_BADPARAMCOUNT;
        pon_entero(r, id == 1312 ? arccopia(a.s(0).c_str(), a.s(1).c_str())
                                 : arcrenombra(a.s(0).c_str(), a.s(1).c_str()));
        return S_OK;
    case 1314: // arcelimina
        if (a.n() != 1 || !a.txt(0))
            return DISP_E_BADPARAMCOUNT;
        pon_entero(r, arcelimina(a.s(0).c_str()));
        return S_OK;
    case 1315:
    case 1316: { // arcexiste, arcgrabable
        if (a.n() != 1 || !a.txt(0))
            return DISP_E_BADPARAMCOUNT;
        std::string n = a.s(0);
        // An empty name is reported as 0. Otherwise access tests existence or write permission on
        // the full path from arclargo.
        const char* ruta = n.empty() ? nullptr : arclargo(n.c_str());
        pon_entero(r, ruta && ::access(ruta, id == 1315 ? F_OK : W_OK) == 0 ? 1 : 0);
        return S_OK;
    }
    // Folders
    case 1400:
        return carpeta_datos(a, r, carpeta_publica());
    case 1401:
        return carpeta_datos(a, r, carpeta_privada());
    case 1402: {
        if (a.n() > 2 || !a.todos_texto())
            return DISP_E_BADPARAMCOUNT;
        std::string n = a.n() > 0 ? a.s(0) : "", e = a.n() > 1 ? a.s(1) : "";
        const char* c = dirtemporal(a.n() > 0 ? n.c_str() : nullptr, a.n() > 1 ? e.c_str() : nullptr);
        pon_texto(r, c ? c : "");
        return S_OK;
    }
    case 1410:
    case 1411: // dircrea, direlimina
        if (a.n() == 0 || a.n() > 2 || !a.txt(0) || (a.n() == 2 && !a.ent(1)))
            return DISP_E_BADPARAMCOUNT;
        // dircrea's flag defaults to false when absent, and direlimina's second argument defaults
        // to 1.
        pon_entero(r, id == 1410 ? dircrea(a.s(0).c_str(), a.n() == 2 && a.e(1) != 0)
                                 : direlimina(a.s(0).c_str(), a.n() == 2 ? a.e(1) : 1));
        return S_OK;
    case 1414: // direxiste
        if (a.n() != 1 || !a.txt(0))
            return DISP_E_BADPARAMCOUNT;
        pon_entero(r, direxiste(a.s(0).c_str()) ? 1 : 0);
        return S_OK;
    case 1412:
        return dirlee_script(a, r);
    case 1413:
        return dirmaslee_script(*this, a, r);
    case 1500:
    case 1501: // imparcpdf, imparcdes
        if (a.n() != 1 || !a.txt(0))
            return DISP_E_BADPARAMCOUNT;
        (id == 1500 ? archivo_pdf_pendiente() : archivo_impresion_pendiente()) = a.s(0);
        pon_entero(r, 0);
        return S_OK;

    // Constructors
    case 10500:
    case 10550:
    case 10560:
    case 10600:
    case 10601:
    case 10700:
    case 10800:
    case 10900: {
        // Without a result slot no object is created and the call succeeds.
        if (!r)
            return S_OK;
        Despacho* o = crea_objeto_script(*this, id, p);
        if (!o) {
            // A generic message is set only when the creator left none, and then the script stops.
            if (*ultimo_error == 0)
                error_pon(LEN("No se puede crear el objeto"));
            return interrumpe(SCRIPT_FALLO);
        }
        r->pon_despacho(o);
        return S_OK;
    }
    default:
        return DISP_E_BADPARAMCOUNT;
    }
}
