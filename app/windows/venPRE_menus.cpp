// The budget window's menu bar: every command id with its text, icon and availability (the
// toolbar takes its buttons from here), in the normal and the viewer variant.
#include <string>

#include "app/windows/nucleo/prg.h"
#include "app/windows/venPRE.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/sys/regini.h"

namespace
{

// Where an entry is shown.
enum Cvista_menu { SIEMPRE, NORMAL, VISOR };

// Builds menu entries for one visibility mode, fixed at construction. orden and separador drop any
// entry whose Cvista_menu does not match that mode. sub and nuevo always attach their submenu, so
// a submenu meant for one mode only has to be guarded by the caller, as crea_menus does with its
// `if (!visor)` blocks.
class Cconstructor_menu
{
public:
    explicit Cconstructor_menu(bool visor) : m_visor(visor) {}

    // SIEMPRE passes in both modes, VISOR only when m_visor is true, and NORMAL only when it is
    // false. For example, with m_visor false, VISOR gives (true) == false, which is false.
    bool ve(Cvista_menu v) const { return v == SIEMPRE || (v == VISOR) == m_visor; }

    /// A command: translated text, "..." after the translation when asked.
    void orden(Cmenu& m, std::int32_t id, const char* texto, bool puntos, const char* icono,
               std::int32_t disp, Cvista_menu v = SIEMPRE)
    {
        // An entry for the other mode is skipped without touching the menu, so its id is absent
        // from that menu rather than present and disabled.
        if (!ve(v))
            return;
        // The ellipsis is added after translation, so the text is looked up without it. An entry
        // whose text already ends in "..." passes false instead, as 9015 does, and is then looked
        // up with the dots.
        std::string t = traduce(texto);
        if (puntos)
            t += "...";
        (void)m.inserta(id, t.c_str(), icono, disp);
    }
    // Separators follow the same mode filter as commands. Most pass id 0; a few pass the nonzero
    // ids 912000, 92500 and 93200.
    void separador(Cmenu& m, std::int32_t id, Cvista_menu v = SIEMPRE)
    {
        if (ve(v))
            (void)m.separador(id, 3);
    }
    /// A fixed submenu of the window; `traduce_texto` false for the titles used as written.
    void sub(Cmenu& padre, std::int32_t id, Cmenu& hijo, const char* texto, const char* icono,
             std::int32_t disp, bool traduce_texto = true)
    {
        (void)padre.agrega_submenu(id, &hijo, traduce_texto ? traduce(texto) : texto, icono, disp,
                                   0);
    }
    /// A submenu owned by its item.
    Cmenu* nuevo(Cmenu& padre, std::int32_t id, const char* texto, const char* icono,
                 std::int32_t disp, bool traduce_texto = true)
    {
        // Unlike sub, which links a menu_doc menu that already exists, this has the parent create
        // the submenu and hands back the pointer from submenu(). Callers test it for null before
        // filling it. Like sub, it ignores the mode filter.
        return padre.submenu(id, traduce_texto ? traduce(texto) : texto, icono, disp);
    }

private:
    // Set once from modo_visor() in crea_menus and never changed for the builder's life.
    bool m_visor;
};

} // namespace

// Builds the whole bar in one pass. The bar is created with crea(0) before anything is attached,
// and the pop-ups at the end use crea(1). Each top-level menu is a menu_doc entry linked to the
// bar by sub, then filled through the builder. In VISOR mode, Herramientas, Marcadores and large
// parts of Concepto actual and Proyecto are never built.
void venPRE::crea_menus()
{
    // Read once and used twice: by the builder's filter and by the explicit `if (!visor)` guards
    // around blocks that contain submenus.
    const bool visor = modo_visor();
    // Read at build time with 0 as the default when the key is absent, so the icons chosen from it
    // stay as built until crea_menus runs again.
    const bool v5 = inilee_entero("estado", "version5", 0) != 0;
    // Returns the second argument when v5 is set and the first otherwise. Ventana &Textos, for
    // example, gets the LETRAS icon with v5 true and the BAR3 icon with v5 false.
    auto icono5 = [v5](const char* normal, const char* version5) { return v5 ? version5 : normal; };
    Cconstructor_menu c(visor);
    // The bar must exist before any sub below links a top-level menu to it.
    Cmenu& barra = menu_doc(Cmenu_doc::barra);
    (void)barra.crea(0);

    // Archivo
    Cmenu& ar = menu_doc(Cmenu_doc::archivo);
    // The top-level submenus use ids 90, 91, 92, 93, 94, 95 and 99. Id 991 on the same bar is
    // added and replaced by actualiza, which shows the total there.
    c.sub(barra, 90, ar, "&Archivo", nullptr, 3);
    // The fourth argument true adds "..." after translation. The last argument is passed on to
    // inserta unchanged.
    c.orden(ar, 9000, "&Abre archivo", true, "¡¡00001616BAR1", 3);
    c.orden(ar, 9001, "&Nuevo archivo", true, "¡¡01001616BAR1", 3);
    c.orden(ar, 9002, "&Guardar como", true, "¡¡03001616BAR1", 2);
    c.orden(ar, 9003, "Cie&rra archivo", false, nullptr, 2);
    // 1119 appears a second time, with the same text and icon, in the origenes pop-up built at the
    // end of this method.
    c.orden(ar, 1119, "Administrar lista de origen de datos", false, "¡¡01071616BAR3", 3);
    c.separador(ar, 0);
    c.orden(ar, 9010, "&Guardar como archivo comprimido (QUZ)", true, "¡¡12041616ARCHIVOS", 2);
    c.separador(ar, 0);
    c.orden(ar, 9014, "Crear copia de Seguridad", false, "¡¡11041616BAR3", 3);
    c.orden(ar, 9015, "Recuperar copia de Seguridad...", false, "¡¡11051616BAR3", 3);
    c.separador(ar, 0);
    c.orden(ar, 9011, "&Enviar archivo por correo electrónico", true, "¡¡12021616ARCHIVOS", 2);
    // In NORMAL mode this separator and 9012 are shown. In VISOR mode 9013 appears instead,
    // directly after 9011 with no separator before it.
    c.separador(ar, 0, NORMAL);
    c.orden(ar, 9012, "Guardar archivo para &Cubrel 7", true, "¡¡08001616ARCHIVOS", 1, NORMAL);
    c.orden(ar, 9013, "Imorta &FIEBDC-3", true, "¡¡07011616BAR1", 2, VISOR);
    c.separador(ar, 0);
    c.orden(ar, 9031, "&Fin programa", false, "¡¡06031616BAR1", 3);
    c.separador(ar, 0);
    // 9381 and 9383 are built here only in VISOR mode. In NORMAL mode the same ids go into
    // Herramientas, so each mode gets exactly one entry for each id.
    c.orden(ar, 9381, "&Barra de herramientas", true, nullptr, 3, VISOR);
    c.orden(ar, 9383, "&Opciones", true, "¡¡01031616BAR3", 3, VISOR);
    c.separador(ar, 0, VISOR);

    // Concepto
    Cmenu& co = menu_doc(Cmenu_doc::concepto);
    c.sub(barra, 91, co, "&Concepto", nullptr, 3);
    // The clipboard and undo commands 9120 to 9124, and the separator 912000 after them, exist
    // only in NORMAL mode.
    c.orden(co, 9120, "&Copiar selección\tCtrl+C", false, "¡¡19001616BAR2", 2, NORMAL);
    c.orden(co, 9121, "&Pegar selección\tCtrl+V", false, "¡¡20001616BAR2", 1, NORMAL);
    c.orden(co, 9122, "&Deshace", false, "¡¡15001616BAR2", 1, NORMAL);
    c.orden(co, 9123, "&Rehace", false, "¡¡16001616BAR2", 1, NORMAL);
    c.orden(co, 9124, "Ventana deshacer", false, nullptr, 1, NORMAL);
    c.separador(co, 912000, NORMAL);
    // The six window commands take their icons through icono5. The same icon pairs are reused for
    // the Ventanas asociadas submenu further down.
    c.orden(co, 9100, "Ventana &Textos", true, icono5("¡¡08071616BAR3", "¡¡19001616LETRAS"), 2);
    c.orden(co, 9105, "Ventana &Pliegos", true, icono5("¡¡12071616BAR3", "¡¡19001616LETRAS"), 2);
    c.orden(co, 9103, "Ventana &Gráficos", true, icono5("¡¡09071616BAR3", "¡¡06001616LETRAS"), 2);
    c.orden(co, 9102, "Ventana Té&rminos", true, icono5("¡¡11071616BAR3", "¡¡10001616LETRAS"), 2);
    c.orden(co, 9104, "Ventana Para&métricos", true, icono5("¡¡07071616BAR3", "¡¡15001616LETRAS"),
            2);
    c.orden(co, 9101, "Ventana &Valores", true, icono5("¡¡10071616BAR3", "¡¡21001616LETRAS"), 2);
    c.separador(co, 0);
    // 8101 and 8105 appear in both modes; 8102, just below, appears only in NORMAL mode.
    c.orden(co, 8101, "Ventana Mediciones", true, icono5("¡¡03031616BAR3", "¡¡12001616LETRAS"), 2);
    c.orden(co, 8105, "Ventana Certificaciones", true, icono5("¡¡07041616BAR3", "¡¡12001616LETRAS"),
            2);
    c.orden(co, 8102, "Ventana Ajusta precio", true, "¡¡02021616BAR1", 1, NORMAL);
    c.separador(co, 0);
    // sub is not filtered by mode, so propiedades is linked in both modes, while nuevo_concepto
    // needs the explicit guard.
    c.sub(co, 960, menu_doc(Cmenu_doc::propiedades), "Propiedades", nullptr, 2);
    if (!visor)
        c.sub(co, 965, menu_doc(Cmenu_doc::nuevo_concepto), "Nuevo concepto", nullptr, 1);
    // Runs after propiedades and nuevo_concepto have been attached. In VISOR mode nuevo_concepto
    // has not been linked by this point.
    llena_menus_tipo();

    // Concepto actual
    Cmenu& ca = menu_doc(Cmenu_doc::concepto_actual);
    // Concepto actual hangs from Concepto, not from the bar.
    c.sub(co, 98, ca, "Concepto act&ual", nullptr, 2);
    c.orden(ca, 9807, "&Propiedades", true, "¡¡13021616BAR3", 2);
    c.separador(ca, 0);
    // Skipped in VISOR mode, which leaves only 9807, one separator and 9850 in this submenu.
    if (!visor) {
        c.orden(ca, 9811, "Cambio de &tipo o clase", true, "¡¡01011616BOCAS", 1);
        c.orden(ca, 9814, "Cambia &código", true, "¡¡04001616BOCAS", 1);
        c.separador(ca, 0);
        c.orden(ca, 9809, "Excluir coeficientes", false, "¡¡08031616BAR1", 1);
        c.orden(ca, 9393, "Exporta BRUX - &Telm", true, "¡¡06041616ARCHIVOS", 2);
        c.separador(ca, 0);
        Cmenu& se = menu_doc(Cmenu_doc::seguimiento);
        // Id 0, and false passes "Seguimiento" to agrega_submenu untranslated. The MARCAS texts
        // below do go through orden, so they are translated.
        c.sub(ca, 0, se, "Seguimiento", nullptr, 3, false);
        static const char* const MARCAS[] = {"ROJA",    "AZUL",   "AMARILLA", "VERDE",
                                             "NARANJA", "MORADA", "OK"};
        static const char* const ICONOS_MARCA[] = {
            "¡¡00061616BAR3", "¡¡01061616BAR3", "¡¡02061616BAR3", "¡¡03061616BAR3",
            "¡¡04061616BAR3", "¡¡05061616BAR3", "¡¡07001616BAR3"};
        // The id follows the array index: k=0 (ROJA) gets 9835 and k=6 (OK) gets 9841. The two
        // arrays must stay in step at 7 entries each, because 9842 is used right after for
        // Eliminar seguimiento and 9843 for Modificar etiqueta.
        for (int k = 0; k < 7; ++k)
            c.orden(se, 9835 + k, MARCAS[k], false, ICONOS_MARCA[k], 1);
        c.separador(se, 0);
        c.orden(se, 9843, "&Modificar etiqueta", false, nullptr, 3);
        c.separador(se, 0);
        c.orden(se, 9842, "&Eliminar seguimiento", false, nullptr, 3);
        // Each untitled-id submenu is filled only when nuevo returns a menu. Its title is passed
        // untranslated because the last argument is false.
        if (Cmenu* ed = c.nuevo(ca, 0, "Edición", nullptr, 3, false)) {
            c.orden(*ed, 9815, "&Duplicar concepto", true, "¡¡02011616BOCAS", 1);
            c.orden(*ed, 9816, "S&ustituir concepto", true, "¡¡05011616BOCAS", 1);
            c.orden(*ed, 9830, "&Eliminar/Descolgar concepto", true, "¡¡04001616BAR1", 1);
            c.orden(*ed, 9832, "&Mover conceptos", true, "¡¡04031616BAR1", 1);
            c.separador(*ed, 0);
            c.orden(*ed, 9833, "&Utilidades de conversión mayúsculas - minúsculas", false,
                    "¡¡08021616BAR1", 2);
            c.separador(*ed, 0);
            c.orden(*ed, 9860, "&Copiar a portapapeles (FIEBDC-3)", false, "¡¡19001616BAR2", 2);
            c.orden(*ed, 9861, "&Pegar de portapapeles (FIEBDC-3)", false, "¡¡20001616BAR2", 1);
            c.separador(*ed, 0);
            c.orden(*ed, 9834, "&Exportar selección a FIEBDC-3", true, "¡¡06011616BAR1", 2);
            c.orden(*ed, 9849, "&Importar de FIEBDC-3 en nivel actual", true, "¡¡07011616BAR1", 1);
        }
        if (Cmenu* fo = c.nuevo(ca, 0, "Modificar formato", nullptr, 3, false)) {
            c.orden(*fo, 9810, "Cambio de &icono", true, "¡¡01001616BOCAS", 1);
            c.orden(*fo, 9817, "Cambio de color de &texto", true, "¡¡02001616BOCAS", 1);
            c.orden(*fo, 9818, "Cambio de color de &fondo", true, "¡¡07011616BOCAS", 1);
            c.orden(*fo, 9819, "&Quitar formato de color (texto y fondo)", false,
                    "¡¡07041616LIBROS", 1);
        }
        // Repeats the six window commands of Concepto, with the same icon pairs but ids 9825 to
        // 9831 in place of 9100 to 9105.
        if (Cmenu* va = c.nuevo(ca, 0, "Ventanas asociadas", nullptr, 3, false)) {
            c.orden(*va, 9825, "Ventana &Textos", true,
                    icono5("¡¡08071616BAR3", "¡¡19001616LETRAS"), 2);
            c.orden(*va, 9831, "Ventana &Pliegos", true,
                    icono5("¡¡12071616BAR3", "¡¡19001616LETRAS"), 2);
            c.orden(*va, 9828, "Ventana &Gráficos", true,
                    icono5("¡¡09071616BAR3", "¡¡06001616LETRAS"), 2);
            c.orden(*va, 9827, "Ventana Té&rminos", true,
                    icono5("¡¡11071616BAR3", "¡¡10001616LETRAS"), 2);
            c.orden(*va, 9829, "Ventana Para&métricos", true,
                    icono5("¡¡07071616BAR3", "¡¡15001616LETRAS"), 2);
            c.orden(*va, 9826, "Ventana &Valores", true,
                    icono5("¡¡10071616BAR3", "¡¡21001616LETRAS"), 2);
        }
        c.orden(ca, 8800, "Marcar como &terminada", true, nullptr, 1);
        // Unlike the three submenus before it, this title is translated (the default) and carries
        // an icon.
        if (Cmenu* ma = c.nuevo(ca, 0, "Enviar por mail", "¡¡05071616BAR3", 2)) {
            static const struct {
                std::int32_t id;
                const char* texto;
                const char* icono;
            } CORREO[] = {{1205, "Enviar selección en formato FIEBDC-3", "¡¡02041616ARCHIVOS"},
                          {1206, "Enviar selección en FIEBDC-3 comprimido", "¡¡03041616ARCHIVOS"}};
            // Each CORREO row becomes one translated command, 1205 and then 1206.
            for (const auto& e : CORREO)
                c.orden(*ma, e.id, e.texto, false, e.icono, 3);
        }
        c.orden(ca, 8801, "Imprimir concepto", true, "¡¡01011616BAR1", 2);
        c.orden(ca, 8802, "Ajusta Importe", true, "¡¡03021616BAR1", 1);
        // util_concepto is linked with id 915 but gets no entries in this method.
        c.sub(ca, 915, menu_doc(Cmenu_doc::util_concepto), "&Utilidades de concepto",
              "¡¡00001616TEXTO", 3);
        c.separador(ca, 0);
    }
    // Outside the VISOR guard, so Padres is present in both modes.
    c.orden(ca, 9850, "&Padres", true, "¡¡01031616BAR1", 2);

    // Proyecto
    Cmenu& pr = menu_doc(Cmenu_doc::proyecto);
    c.sub(barra, 92, pr, "Pro&yecto", nullptr, 3);
    // The only entry whose last argument depends on the mode: 0 in VISOR mode and 2 otherwise.
    c.orden(pr, 9200, "Ventana &Informa", true, "¡¡06021616BAR1", visor ? 0 : 2);
    c.orden(pr, 9201, "Ventana &Parámetros generales", true, "¡¡05021616BAR1", 2);
    c.orden(pr, 9203, "Ventana Monedas", true, "¡¡11031616BAR3", 2);
    c.orden(pr, 9204, "Ventana I&nformes y procedimientos", true, "¡¡01011616BAR1", 3);
    c.orden(pr, 9205, "Ventana Configuración &global paramétrica", true,
            icono5("¡¡07071616BAR3", "¡¡15001616LETRAS"), 2);
    c.separador(pr, 0);
    // The phases, scopes, tasks, adjustment and final-sheet windows, and the separator after them,
    // exist only in NORMAL mode.
    c.orden(pr, 8200, "Ventana de fases", true, "¡¡00011616TIPOS", 2, NORMAL);
    c.orden(pr, 8201, "Ventana de ámbitos", true, "¡¡01011616TIPOS", 2, NORMAL);
    c.orden(pr, 8202, "Ventana planifica tareas", true, "¡¡00051616LIBROS", 2, NORMAL);
    c.orden(pr, 8203, "Ventana ajusta presupuesto", true, "¡¡03021616BAR1", 1, NORMAL);
    c.orden(pr, 8204, "Ventana hoja final", true, "¡¡00051616ACAD", 2, NORMAL);
    c.separador(pr, 0, NORMAL);
    c.orden(pr, 9211, "Ventana de navegación en árbol", true, "¡¡08001616BAR1", 2);
    c.orden(pr, 9210, "Búsqueda G&eneral", true, "¡¡05001616BAR1", 2);
    c.orden(pr, 9212, "Búsqueda por &Términos", true, "¡¡07001616BAR1", 2);
    c.orden(pr, 9213, "Búsqueda en &Lenguaje Natural", true, "¡¡08021616BAR1", 2);
    c.separador(pr, 0);
    c.orden(pr, 9220, "&Tipos de Conceptos", true, "¡¡07001616TEXTO", 3);
    // In VISOR mode, Proyecto ends with 9220.
    if (!visor) {
        c.orden(pr, 9222, "C&lasificaciones", true, "¡¡01021616BAR1", 2);
        c.orden(pr, 9224, "Ca&racterísticas", true, nullptr, 2);
        Cmenu& up = menu_doc(Cmenu_doc::util_proyecto);
        // up gets one command and the separator 92500 here. util_control, just below, is linked
        // with id 926 but not filled here.
        c.sub(pr, 925, up, "&Utilidades de proyecto", nullptr, 2);
        c.orden(up, 9250, "&Actualiza con paralelo", true, "¡¡02031616BAR1", 1);
        c.separador(up, 92500);
        c.sub(pr, 926, menu_doc(Cmenu_doc::util_control), "Utilidades de &Control", nullptr, 2);
    }

    // The whole Herramientas and Marcadores block is skipped in VISOR mode, so the top-level ids
    // 93 and 94 are absent there. The entries inside use the default SIEMPRE, since the guard
    // already restricts them.
    if (!visor) {
        // Herramientas
        Cmenu& he = menu_doc(Cmenu_doc::herramientas);
        c.sub(barra, 93, he, "&Herramientas", nullptr, 3);
        c.orden(he, 8300, "Ventana Central de Proyectos", true, "¡¡06031616ACAD", 3);
        c.orden(he, 8310, "Ventana Conexión ERP", true, "¡¡09001616ARCHIVOS", 3);
        c.separador(he, 0);
        c.orden(he, 9320, "Re&para base de datos", true, "¡¡11021616BAR3", 1);
        c.orden(he, 9321, "C&ompacta base de datos", true, "¡¡12041616ARCHIVOS", 2);
        c.separador(he, 0);
        c.orden(he, 9322, "Modo exclusivo", false, "¡¡06011616BAR3", 2);
        c.orden(he, 8330, "Modo calculado", false, "¡¡06011616BAR3", 1);
        c.orden(he, 8320, "Recalcular totales", true, "¡¡06001616TEXTO", 1);
        c.separador(he, 93200);
        c.orden(he, 9390, "Organización automática", false, "¡¡00031616ACAD", 1);
        c.orden(he, 9392, "Ordenación de conceptos", false, "¡¡00021616ACAD", 1);
        c.separador(he, 0);
        c.orden(he, 9394, "Exporta BRUX - Tel&m", true, "¡¡06041616ARCHIVOS", 2);
        // The import submenu is created under he, and its two commands are added only if creation
        // succeeds.
        if (Cmenu* bt = c.nuevo(he, 0, "Importa BRUX - &Telm", "¡¡06041616ARCHIVOS", 3)) {
            c.orden(*bt, 9396, "Importa de &FIEBDC-3", true, "¡¡02041616ARCHIVOS", 2);
            c.orden(*bt, 9395, "Importa de &Excel", true, "¡¡05021616ARCHIVOS", 2);
        }
        c.separador(he, 0);
        Cmenu& ex = menu_doc(Cmenu_doc::exporta);
        c.sub(he, 931, ex, "Menú &Exporta", nullptr, 2);
        c.orden(ex, 9350, "Exporta &FIEBDC-3", true, "¡¡06011616BAR1", 2);
        c.orden(ex, 9351, "Exporta a &BCZ", true, "¡¡06011616BAR1", 2);
        c.separador(ex, 0);
        Cmenu& im = menu_doc(Cmenu_doc::importa);
        c.sub(he, 932, im, "Menú &Importa", nullptr, 2);
        c.orden(im, 9360, "Importa &FIEBDC-3", true, "¡¡07011616BAR1", 2);
        c.orden(im, 9361, "Importa de &BCZ", true, "¡¡07011616BAR1", 2);
        c.separador(im, 0);
        // These four import entries carry no ellipsis mark; only 8364 has an icon.
        c.orden(im, 8360, "Importa FIE-1.01 (Formato de Intercambio Estándar)", true, nullptr, 1);
        c.orden(im, 8361, "Importa EPRE (Ayuntamiento de Madrid)", true, nullptr, 1);
        c.orden(im, 8362, "Importa MYDAS-ASCII (Phecor)", true, nullptr, 1);
        c.orden(im, 8364, "Importa mediciones AllPlan FT v16 (XCA)", true, "¡¡07001616ARCHIVOS", 1);
        Cmenu& cor = menu_doc(Cmenu_doc::correo);
        // correo is linked with id 0.
        c.sub(he, 0, cor, "Enviar por &correo electrónico", nullptr, 2);
        static const struct {
            std::int32_t id;
            const char* texto;
            const char* icono;
        } ENVIOS[] = {{1200, "Enviar copia con extensión .qub", "¡¡04031616ARCHIVOS"},
                      {1201, "Enviar copia en formato FIEBDC-3", "¡¡02041616ARCHIVOS"},
                      {1202, "Enviar copia comprimida (.quz)", "¡¡05031616ARCHIVOS"},
                      {1203, "Enviar copia en FIEBDC-3 comprimida", "¡¡03041616ARCHIVOS"}};
        // ENVIOS gives the ids 1200 to 1203, and the PDF submenu below takes 1204.
        for (const auto& e : ENVIOS)
            c.orden(cor, e.id, e.texto, false, e.icono, 3);
        // The favourites are reloaded on every build. Entry n gets id 1030+n and the text at index
        // 2n+1, inserted directly and so untranslated. Six texts give 1030, 1031 and 1032 from
        // texts 1, 3 and 5; five texts give only two entries, because the count is divided by 2 in
        // integer arithmetic.
        if (Cmenu* pdf = c.nuevo(cor, 1204, "Enviar en formato PDF", nullptr, 3)) {
            (void)lee_favoritos(favoritos());
            // Favourites are pairs: the second text of each pair is its title.
            for (int n = 0; n < favoritos().numero() / 2; ++n)
                (void)pdf->inserta(1030 + n, favoritos().texto(2 * n + 1), "¡¡08041616ARCHIVOS", 3);
        }
        c.separador(he, 0);
        // In NORMAL mode, 9381 and 9383 live here instead of in Archivo.
        c.orden(he, 9381, "Personalizar barra de herramientas...", false, nullptr, 3);
        c.orden(he, 9300, "Configurar &Modos traslada", true, "¡¡09011616BAR1", 3);
        c.orden(he, 9382, "&Utilidades", true, "¡¡02031616BAR3", 3);
        c.orden(he, 9383, "Opc&iones", true, "¡¡01031616BAR3", 3);

        // Marcadores
        Cmenu& mk = menu_doc(Cmenu_doc::marcadores);
        // Marcadores ends with the "..." placeholder 9450, inserted directly, before
        // engancha_menu_marcadores is called.
        c.sub(barra, 94, mk, "&Marcadores", nullptr, 3);
        c.orden(mk, 9400, "&Graba marcador", true, "¡¡10031616BAR3", 1);
        c.orden(mk, 9401, "&Organiza marcadores", true, nullptr, 1);
        c.separador(mk, 0);
        (void)mk.inserta(9450, "...", nullptr, 3);
        // Called after the fixed entries and the placeholder are in place.
        engancha_menu_marcadores();
    }

    // Ventanas
    Cmenu& ve = menu_doc(Cmenu_doc::ventanas);
    // Ventanas is built in both modes.
    c.sub(barra, 95, ve, "&Ventanas", nullptr, 3);
    c.orden(ve, 9500, "&Graba ventanas", true, "¡¡07031616BAR3", 3);
    c.orden(ve, 9501, "Modo graba al &salir", false, "¡¡06011616BAR3", 3);
    c.orden(ve, 9502, "Modo &recuerda", false, "¡¡06011616BAR3", 3);
    c.orden(ve, 9503, "&Ajusta a pantalla", false, nullptr, 3);
    // The four state entries 9505 to 9508 below bypass the builder. Each text is built by formatea
    // around a translated part, with its own "&0" to "&3" prefix, so 9506 and 9507 share one
    // translated string and differ only in that number.
    c.separador(ve, 0);
    (void)ve.inserta(9505, formatea("&0 %s", traduce("Estado de inicio")), "¡¡04011616BAR3", 3);
    (void)ve.inserta(9506, formatea("&1 %s &1", traduce("Estado de ventanas")), "¡¡04001616BAR3",
                     3);
    (void)ve.inserta(9507, formatea("&2 %s &2", traduce("Estado de ventanas")), "¡¡05001616BAR3",
                     3);
    (void)ve.inserta(9508, formatea("&3 %s", traduce("Estado último")), nullptr, 3);

    // Ayuda
    Cmenu& ay = menu_doc(Cmenu_doc::ayuda);
    // Ayuda is built in both modes. It ends with 9999, inserted directly, whose product name is
    // not translated.
    c.sub(barra, 99, ay, "A&yuda", nullptr, 3);
    c.orden(ay, 9900, "&Contenido de la ayuda", true, "¡¡14001616BAR2", 3);
    c.orden(ay, 9901, "En &Ventana", true, nullptr, 3);
    c.orden(ay, 9902, "En &Teclas", true, nullptr, 3);
    c.orden(ay, 9903, "&En Versión", true, nullptr, 3);
    c.orden(ay, 9905, "&Tutorial", true, nullptr, 3);
    Cmenu& vi = menu_doc(Cmenu_doc::videos);
    // The videos submenu gets only the placeholder entry 6000 with the text ".", inserted
    // directly.
    c.sub(ay, 9906, vi, "V&ideos de aprendizaje", "¡¡01051616LIBROS", 3);
    (void)vi.inserta(6000, ".", nullptr, 3);
    c.separador(ay, 0);
    c.orden(ay, 9910, "&Últimas noticias", true, nullptr, 3);
    c.separador(ay, 0);
    c.orden(ay, 9911, "&Solicitar soporte técnico", true, "¡¡02001616BAR3", 3);
    c.orden(ay, 9912, "&Mostrar consejos de utilización", true, "¡¡00051616BAR3", 3);
    c.orden(ay, 9913, "Com&probar actualizaciones", true, "¡¡07051616BAR3", 3);
    (void)ay.inserta(9999, formatea("%s %s...", traduce("&Acerca de"), "Cubrel"),
                     "!!00001616ICONOS", 3);

    // The pop-ups of buttons 201, 205 and 1017.
    (void)menu_doc(Cmenu_doc::tipos_busqueda).crea(1);
    (void)menu_doc(Cmenu_doc::historia).crea(1);
    // The three pop-ups are created with crea(1), unlike the bar's crea(0). origenes starts with
    // 1100 disabled, a separator with id 1118, and 1119, the same command and icon as in Archivo.
    Cmenu& origenes = menu_doc(Cmenu_doc::origenes);
    (void)origenes.crea(1);
    (void)origenes.inserta(1100, "(vacio)", nullptr, 3);
    (void)origenes.habilita(1100, 0);
    (void)origenes.separador(1118, 3);
    (void)origenes.inserta(1119, traduce("Administrar lista de origen de datos"), "¡¡01071616BAR3",
                           3);
}
