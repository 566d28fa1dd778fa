/*
 * Edits the program-wide transfer options returned by modos_traslado in a dialog whose checkboxes
 * and radio groups come from tables that map each control id to a member of Ctraslada. crea builds
 * the layout text from those same tables, muestra_modos writes every option into the controls, and
 * mensaje writes each control change straight back into the options. The graphics link group does
 * not belong to those options; it belongs to the document's graphics table and is saved as a
 * document property. Only one window exists at a time: `abierta` is set by the constructor and
 * cleared by the destructor.
 */
#include "app/windows/venTRA.h"

#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/graficos.h"
#include "app/budget/traslada.h"
#include "app/navigation/portapapeles.h"
#include "app/windows/ordenes_obra.h"
#include "app/windows/venDOC.h"
#include "app/works/propiedades.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"

namespace
{

// The open window, reused by abre_modos_traslada instead of creating another.
venTRA* abierta = nullptr;

// A checkbox: its control id, the integer member it sets to 1 or 0, and its label, which is passed
// through LEN.
struct Cmarca_tra {
    std::int32_t id;
    std::int32_t Ctraslada::*campo;
    const char* texto;
};

// crea lays these out two per line and reads entry i+1 with no check, which works because this
// table has eight entries.
constexpr Cmarca_tra MODIFICADORES[] = {
    {100, &Ctraslada::mexi, "Reescribir si existe"},
    {101, &Ctraslada::mcre, "Crear si no existe"},
    {110, &Ctraslada::meli, "Eliminar relaciones previas"},
    {111, &Ctraslada::mdup, "Permitir relaciones duplicadas"},
    {120, &Ctraslada::moem, "Conversión DOS-WIN"},
    {121, &Ctraslada::mnoe, "Formato no estándar"},
    {130, &Ctraslada::capitulos_por_codigo, "Capítulos por código"},
    {131, &Ctraslada::derivados, "Derivados"},
};
// Eleven entries, so crea checks i+1 and the last line holds one checkbox.
constexpr Cmarca_tra CONCEPTOS[] = {
    {200, &Ctraslada::mres, "Resúmenes"},        {201, &Ctraslada::mdsc, "Descripciones"},
    {210, &Ctraslada::mtex, "Textos (Pliegos)"}, {211, &Ctraslada::mval, "Valores"},
    {220, &Ctraslada::mgra, "Gráficos"},         {221, &Ctraslada::mter, "Términos"},
    {230, &Ctraslada::mpre, "Precios"},          {231, &Ctraslada::mfec, "Fechas"},
    {240, &Ctraslada::mamb, "Ámbitos"},          {241, &Ctraslada::mpar, "Paramétricos"},
    {251, &Ctraslada::mpro, "Propiedades"},
};

// Radio groups: first id, the field and the value of each button.
struct Cradio_tra {
    std::int32_t id;
    std::int32_t Ctraslada::*campo;
    std::int32_t valores[3];
};
// Button r.id+i writes valores[i]: 301 sets mdes to 2, 302 sets mdes to 0, 602 sets mimp to 2.
constexpr Cradio_tra RADIOS[] = {
    {300, &Ctraslada::mdes, {1, 2, 0}},
    {400, &Ctraslada::mmed, {1, 2, 0}},
    {600, &Ctraslada::mimp, {0, 1, 2}},
};

// Trims spaces, tabs, CR and LF at both ends, then cuts to 255 bytes; "  abc\n" becomes "abc",
// while null or all-blank input becomes empty.
std::string recorta255(const char* t)
{
    std::string s = t ? t : "";
    const size_t a = s.find_first_not_of(" \t\r\n");
    s = a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
    if (s.size() > 255)
        s.resize(255);
    return s;
}

Ctabgra* tabla_graficos(venDOC& v)
{
    Cpresupuesto& doc = v.documento();
    // Null when the document is closed or its "gra" table is not a Ctabgra; the link buttons then
    // all show unmarked and ignore clicks.
    return doc.abierto ? dynamic_cast<Ctabgra*>(doc.tabla("gra")) : nullptr;
}

} // namespace

venTRA::venTRA(venDOC& ventana) : m_ventana(ventana)
{
    abierta = this;
}

venTRA::~venTRA()
{
    if (abierta == this)
        abierta = nullptr;
}

int venTRA::crea()
{
    std::string l = formatea("1,T,'%s'  S,'%s'\n", LEN("Filtro"),
                             LEN("Conceptos:\n{[Tipo·[Clase·]]\nCódigos(*?#![-])\\n}"));
    l += "1  800:EM,,,:::3y\n";
    l += formatea("1,TH  S,'%s',34x 70:Ec15m1,,16x N\n",
                  LEN("Mascara para organización automática"));
    l += formatea("1,T,'%s'\n", LEN("Modificadores"));
    // Each line holds two modifiers, with the labels placed at a 30x offset.
    for (size_t i = 0; i < std::size(MODIFICADORES); i += 2)
        l += formatea("1,TH  %d:BC,'%s',30x %d:BC,'%s'\n", MODIFICADORES[i].id,
                      LEN(MODIFICADORES[i].texto), MODIFICADORES[i + 1].id,
                      LEN(MODIFICADORES[i + 1].texto));
    l += formatea("1,T,'%s'\n", LEN("Trasladar conceptos"));
    for (size_t i = 0; i < std::size(CONCEPTOS); i += 2) {
        l += formatea("1,TH  %d:BC,'%s',30x", CONCEPTOS[i].id, LEN(CONCEPTOS[i].texto));
        if (i + 1 < std::size(CONCEPTOS))
            l += formatea(" %d:BC,'%s'", CONCEPTOS[i + 1].id, LEN(CONCEPTOS[i + 1].texto));
        l += "\n";
    }
    l += formatea("1,TH  S,'%s',34x 300:BR,'%s' 301:BR,'%s' 302:BR,'%s'\n",
                  LEN("Trasladar descomposiciones"), LEN("Todas"), LEN("Solo de carpetas"),
                  LEN("Ninguna"));
    l += formatea("1,TH  S,'%s',34x 400:BR,'%s' 401:BR,'%s' 402:BR,'%s'\n",
                  LEN("Trasladar mediciones"), LEN("Desglosadas"), LEN("Sólo totales"),
                  LEN("Ninguna"));
    l += formatea("1,TH  S,'%s',34x 937:BR,'%s' 935:BR,'%s' 936:BR,'%s'\n",
                  LEN("Modo de importación de gráficos"), LEN("Vinculado automático"),
                  LEN("Incrustado"), LEN("Vinculo absoluto"));
    l += formatea("1,TH  S,'%s',34x 600:BR,'%s' 601:BR,'%s' 602:BR,'%s'\n",
                  LEN("Importación al arrastrar y soltar en FIEBDC-3"), LEN("Preguntar cada vez"),
                  LEN("Incluir en nivel actual"), LEN("Crear archivo nuevo"));
    l += formatea("1,Tl0,,:::1,:m  1000:B,'%s':'\xA1\xA1"
                  "07021616BAR1' 1001:PLEE 1002:PGRA N,,m 1006:PC 1007:PA\n",
                  LEN("Lee originales"));
    // Every line of the layout is built before the window is created, so the control ids already
    // exist when muestra_modos marks them.
    if (crea_ventana(nullptr, "O", "mantra", l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, formatea("%s - %s", "Cubrel", LEN("Modos Traslada")));
    pon_icono("\xA1\xA1"
              "09011616BAR1",
              "\xA1\xA1"
              "09011616BAR1");
    muestra_modos();
    return 0;
}

void venTRA::muestra_modos()
{
    // Any nonzero field checks its box; a radio button is marked only on an exact match, so a
    // value outside `valores` leaves its group unmarked.
    const Ctraslada& t = modos_traslado();
    (void)pon_texto_id(800, t.mcod.c_str());
    (void)pon_texto_id(70, t.mmascara.c_str());
    for (const Cmarca_tra& m : MODIFICADORES)
        (void)pon_marca_id(m.id, t.*m.campo ? 1 : 0);
    for (const Cmarca_tra& m : CONCEPTOS)
        (void)pon_marca_id(m.id, t.*m.campo ? 1 : 0);
    for (const Cradio_tra& r : RADIOS)
        for (int i = 0; i < 3; ++i)
            (void)pon_marca_id(r.id + i, t.*r.campo == r.valores[i] ? 1 : 0);
    const Ctabgra* g = tabla_graficos(m_ventana);
    // 935 embedded (0), 936 absolute link (1), 937 automatic link (2).
    for (int i = 0; i < 3; ++i)
        (void)pon_marca_id(935 + i, g && g->vinculo_defecto() == i ? 1 : 0);
}

std::intptr_t venTRA::mensaje(Cmensaje& m)
{
    if (m.mensaje != WM_ORDEN)
        return 1;
    Ctraslada& t = modos_traslado();
    const std::int32_t id = m.id;
    if (id == 800 || id == 70) {
        // For the filter and mask edits, lparam carries the new text.
        const char* texto = reinterpret_cast<const char*>(m.lparam);
        (id == 800 ? t.mcod : t.mmascara) = recorta255(texto);
        return 0;
    }
    for (const auto* grupo : {MODIFICADORES, CONCEPTOS}) {
        // The group's size is chosen by comparing the pointer, because the array size is lost once
        // it is used as a pointer.
        const size_t n = grupo == MODIFICADORES ? std::size(MODIFICADORES) : std::size(CONCEPTOS);
        for (size_t i = 0; i < n; ++i)
            if (grupo[i].id == id) {
                t.*grupo[i].campo = lee_marca_id(id) ? 1 : 0;
                return 0;
            }
    }
    for (const Cradio_tra& r : RADIOS)
        if (id >= r.id && id < r.id + 3) {
            // Only the button being checked writes; the notice from the one being unchecked is
            // accepted with no change.
            if (lee_marca_id(id))
                t.*r.campo = r.valores[id - r.id];
            return 0;
        }
    switch (id) {
    case 935:
    case 936:
    case 937:
        if (Ctabgra* g = tabla_graficos(m_ventana); g && lee_marca_id(id)) {
            // The link mode is id minus 935, so 937 stores 2, and it is saved as the document
            // property "gra_vinca".
            g->pon_vinculo_defecto(id - 935);
            if (graba_propiedad(m_ventana.documento(), "gra_vinca",
                                Cdato::Cdato_entero(id - 935)) != 0)
                (void)dialogo_error_cad(Cadena(ultimo_error));
        }
        return 0;
    case 1000:
        // Resets the options, then reloads the controls to show the reset.
        t.inicia();
        muestra_modos();
        return 0;
    case 1001:
    case 1002: {
        char archivo[1024] = {};
        // The dialog opens on the macros path for "*" with the .tra extension; a cancelled dialog
        // or an empty name does nothing.
        std::snprintf(archivo, sizeof archivo, "%s", camino_macros("*", "tra"));
        const char* filtro = "#A (TRA)|*.tra|";
        const int r = id == 1001 ? dialogo_abrir(m_hwnd, LEN("Importa Modos Traslada"), filtro,
                                                 nullptr, archivo, sizeof archivo, nullptr, false)
                                 : dialogo_grabar(m_hwnd, LEN("Exporta Modos Traslada"), filtro,
                                                  nullptr, archivo, sizeof archivo, nullptr);
        if (r != 0 || !*archivo)
            return 0;
        const int e = id == 1001 ? t.lee_archivo(archivo) : t.graba_archivo(archivo);
        if (e != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        // The controls are reloaded even when reading or writing failed.
        muestra_modos();
        return 0;
    }
    case 1006:
        // Closing with this button first saves the options as the mode "actual"; if saving fails,
        // the window stays open.
        if (t.graba_modo("actual") != 0) {
            (void)dialogo_error_cad(Cadena(ultimo_error));
            return 0;
        }
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda("cubrel/tra.htm");
        return 0;
    default:
        return 1;
    }
}

venTRA* abre_modos_traslada(venDOC& ventana)
{
    // Cleared first, so a null return in viewer mode records no error.
    ultimo_error[0] = 0;
    if (modo_visor())
        return nullptr;
    if (abierta) {
        muestra_ventana_sis(abierta->m_hwnd, true, true);
        abierta->muestra_modos();
        return abierta;
    }
    auto* v = new venTRA(ventana); // the window deletes itself when it closes
    // If crea fails, the object is deleted here, because no window exists yet to delete it.
    if (v->crea() != 0) {
        delete v;
        return nullptr;
    }
    muestra_ventana_obra(*v, "60 60 780 640");
    return v;
}
