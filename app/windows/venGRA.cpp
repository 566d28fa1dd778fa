/*
 * Implements the graphics panel of a document window. It has a thumbnail grid, a list grid and a
 * picture view over the document's graphics table and the concept-to-graphic relation table rcg.
 * In graphics mode the rows are graphic ids from a search; otherwise they are the relations of the
 * current concept, so every row-to-graphic lookup goes through grafico_fila. m_filas holds row ids
 * and m_seleccion holds row positions. sincroniza_actual derives m_grafico and m_relacion from the
 * last selected position before single-graphic actions. m_visual picks the full editor, a viewer
 * or a reduced viewer layout, and lista, muestra_actual and actualiza_paginas bring the pages up
 * to date after each change.
 */
#include "app/windows/venGRA.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/graficos.h"
#include "app/budget/pinta/rasterizador_qt.h"
#include "app/budget/pinta/retoque.h"
#include "app/db/Creferencias.h"
#include "app/db/Ctabcod.h"
#include "app/db/consultas.h"
#include "app/shell/informes/impinf.h"
#include "app/windows/docpeq.h"
#include "app/windows/nucleo/panel_graficos.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/graphics/imacx.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/diapositiva.h"
#include "framework/sys/regini.h"
#include "framework/ui/arrastre.h"
#include "framework/ui/arrastre_escritorio.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/bomba.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/interfaces.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

// Child ids in the layout: 200 is the thumbnail grid, 300 the list grid (column keys 301..307) and
// 500 the picture view.
constexpr std::int32_t ID_MOSAICO = 200;
constexpr std::int32_t ID_LISTA = 300;
constexpr std::int32_t ID_VISTA = 500;
// Pages of the left tab container 910 (905 picture, 906 utilities) and of the right container 900
// (902 slides, 903 list, 904 filters).
constexpr std::int32_t PAGINA_GRAFICO = 905;
constexpr std::int32_t PAGINA_UTILIDADES = 906;
constexpr std::int32_t PAGINA_DIAPOSITIVAS = 902;
constexpr std::int32_t PAGINA_LISTA = 903;
constexpr std::int32_t PAGINA_FILTROS = 904;
// Each catalogue filter i takes button 410+2i and entry 411+2i, so 25 filters end at 459, below
// the save buttons from 490.
constexpr int NUM_FILTROS = 25;
constexpr const char* AYUDA_GRA = "cubrel/gra.htm";

const char* icono(const char* n)
{
    // Puts the same two-byte prefix in front of an icon name that every icon reference in these
    // layouts carries.
    return formatea("\xA1\xA1%s", n);
}

std::string nombre_de_ruta(const std::string& r)
{
    // Both separators are accepted: "a/b\c.png" gives "c.png", and a path with neither is returned
    // whole.
    const size_t b = r.find_last_of("/\\");
    return b == std::string::npos ? r : r.substr(b + 1);
}

std::string extension_de_ruta(const std::string& r)
{
    // Only the file name is searched, so a dot in a folder name never counts. "C:\x.d\Foto.JPG"
    // gives "jpg", and a name without a dot gives "".
    const std::string n = nombre_de_ruta(r);
    const size_t p = n.rfind('.');
    std::string e = p == std::string::npos ? std::string() : n.substr(p + 1);
    for (char& c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

std::string recorta(const char* t)
{
    std::string s = t ? t : "";
    // Unlike the phases panel's recorta, this one trims only space, tab, CR and LF.
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// The image object draws no SVG: the medium resolution of a drawing is rendered by Qt at
// its own size and shown as a PNG picture.
int svg_a_png(Clis& datos)
{
    QImage img;
    if (!img.loadFromData(reinterpret_cast<const uchar*>(datos.datos()), datos.numero(), "SVG"))
        return error_mensaje("%s (svg)", LEN("Formato gráfico desconocido"));
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, "PNG"))
        return error_mensaje("%s (svg)", LEN("Formato gráfico desconocido"));
    // The PNG bytes replace the caller's data only after both steps succeed; on either failure
    // datos is left as it was.
    Clis l(1);
    (void)l.escribe(b.constData(), static_cast<int>(b.size()), -2);
    datos = std::move(l);
    return 0;
}

} // namespace

// Files dropped from other programs on the thumbnail grid or the picture view.
class Csoltado_graficos : public Carrastre_escritorio
{
public:
    Csoltado_graficos(venGRA& panel, std::int32_t control) : m_panel(panel), m_control(control) {}
    std::vector<std::string> formatos() override { return {FORMATO_ARCHIVOS}; }
    // Drops are offered only while the panel is editable, and recibe checks this again before
    // importing.
    bool permite(int, int, int) override { return m_panel.editable(); }
    void recibe(const std::string& rutas, const std::string&, unsigned, int x, int y,
                int) override
    {
        // Paths arrive separated by '|', and each must be closed by one. "a.png|b.jpg|" gives two
        // paths, and empty segments are skipped.
        std::vector<std::string> l;
        size_t a = 0;
        for (size_t b; (b = rutas.find('|', a)) != std::string::npos; a = b + 1)
            if (b > a)
                l.push_back(rutas.substr(a, b - a));
        if (!l.empty() && m_panel.editable())
            (void)m_panel.suelta_archivos(l, m_control, x, y);
    }

private:
    venGRA& m_panel;
    // The control that received the drop, 200 or 500. suelta_archivos uses it to place files by
    // thumbnail cell.
    std::int32_t m_control;
};

venGRA::venGRA(venDOC& ventana)
    : m_ventana(&ventana), m_documento(&ventana.documento())
{
    (void)instala_rasterizador_qt();
    // The layout mode is read here because disposicion depends on it before the window exists: 0
    // is the editor, 1 a viewer with toolbar, 2 a reduced viewer.
    m_visual = inilee_entero("actual", "visual", 0);
    m_ventana->panel(Cpanel_doc::graficos) = this;
}

venGRA::~venGRA()
{
    // The slot is released only while it still points at this panel.
    if (m_ventana->panel(Cpanel_doc::graficos) == this)
        m_ventana->panel(Cpanel_doc::graficos) = nullptr;
    // The drop handlers are released before the image, since they refer back to this panel.
    m_soltado_mosaico.reset();
    m_soltado_vista.reset();
    (void)m_imagen.libera();
}

std::string venGRA::disposicion_utilidades()
{
    auto boton = [](std::int32_t id, const char* letra, const char* t, const char* a,
                    bool puntos) -> std::string {
        // Each button carries its id, control letters, label (with "..." when it opens a further
        // question) and tooltip.
        return formatea("%d:%s,'%s%s'::'%s'", id, letra, LEN(t), puntos ? "..." : "", LEN(a));
    };
    std::string l;
    l += formatea("910  906:TV,'%s'\n", LEN("Utilidades"));
    l += formatea("906,  Sl0,'%s',,::m\n",
                  LEN("Directorio de gráficos vinculados (defecto: directorio bd)"));
    l += formatea("906,T  670:E  671:Bb2f0,:'%s':'%s'\n", icono("05001616BAR1"),
                  LEN("Búsqueda del directorio de gráficos"));
    l += formatea("906,  SH,,,:m:n  Sl0,'%s:',,::m\n", LEN("Procedimientos masivos"));
    l += formatea("906,T,,,:m  600:Ea1  S,'%s',:m\n", LEN("Máscara de códigos o SQL"));
    l += formatea("906,T,,,:0  602:E  S,'%s',:m\n", LEN("Tamaño de la media resolución"));
    l += formatea("906,T,,,:0  604:E  S,'%s',:m\n", LEN("Compresión JPEG (%)"));
    // The mass procedures act on the mask typed in field 600. All their ids fall in 600..697,
    // which mensaje routes to utilidades.
    l += std::string("906,T,,,:m  ") + boton(620, "B", "Montar diapositivas",
                                "Monta diapositivas de los gráficos en máscara", true) +
         std::string(" ") +
         boton(621, "B", "Eliminar diapositivas", "Elimina diapositivas de los gráficos en máscara",
               true) +
         "\n";
    l += std::string("906,T,,,:0  ") + boton(630, "B", "Montar media resolución",
                                "Monta media resolución de los gráficos en máscara", true) +
         std::string(" ") +
         boton(631, "B", "Eliminar media resolución",
               "Elimina media resolución de los gráficos en máscara", true) +
         "\n";
    l += std::string("906,T,,,:0  ") + boton(640, "B", "Importar gráficos",
                                "La máscara de archivos se toma como origen incluido camino", true) +
         std::string(" ") +
         boton(641, "Ba1", "Exportar gráficos",
               "La máscara de archivos se toma como destino incluido camino", true) +
         "\n";
    l += std::string("906,T,,,:0  ") + boton(650, "B", "Eliminar gráficos", "Elimina los gráficos en máscara", true) +
         std::string(" ") +
         boton(651, "B", "Eliminar relaciones", "Elimina relaciones de los gráficos en máscara",
               true) +
         "\n";
    l += formatea("906,  SH,,,:m:n  Sl0,'%s:',,::m\n", LEN("Procedimientos sobre la lista actual"));
    l += std::string("906,T,,,:m  ") + boton(660, "B", "Orden actual a posición",
                                "Posiciona la lista con el orden actual", false) +
         "\n";
    l += "906, N,,,-1\n";
    l += formatea("906,  SH,,,::n  Sl0,'%s:',,::m\n", LEN("Búsquedas"));
    struct Cb {
        std::int32_t id;
        const char *t, *a;
    };
    // Search buttons in four rows of four. The first row gets option m and the others 0, as on the
    // rows above.
    const Cb filas[4][4] = {
        {{680, "Desactiva", "Desactiva la búsqueda actual"},
         {681, "C con G", "Presenta en pantalla principal los conceptos con gráficos"},
         {682, "C con 1G", "Presenta en pantalla principal los conceptos con un gráfico"},
         {683, "C con >1G", "Presenta en pantalla principal los conceptos con más de un gráfico"}},
        {{684, "Sin diapo", "Busca gráficos sin diapositivas"},
         {685, "Con diapo", "Busca gráficos con diapositivas"},
         {686, "Sin media", "Busca gráficos sin media resolución"},
         {687, "Con media", "Busca gráficos con media resolución"}},
        {{694, "Sin ref.", "Busca gráficos sin referencias"},
         {695, "Con ref.", "Busca gráficos con referencias"},
         {696, "Con 1 ref.", "Busca gráficos con una referencia"},
         {697, "Con >1 ref.", "Busca gráficos con más de una referencia"}},
        {{690, "Todos", "Busca todos los gráficos"},
         {691, "Máscara", "Busca gráficos en máscara"},
         {692, "Vinculados", "Busca gráficos vinculados"},
         {693, "Incrustados", "Busca gráficos incrustados"}}};
    for (int f = 0; f < 4; ++f) {
        l += f == 0 ? "906,T,,,:m " : "906,T,,,:0 ";
        for (const Cb& b : filas[f])
            l += std::string(" ") + boton(b.id, "Ba1", b.t, b.a, false);
        l += "\n";
    }
    return l;
}

std::string venGRA::disposicion_filtros()
{
    std::string l = formatea("900  904:TV,'%s'\n", LEN("Filtros"));
    l += formatea("904,  SH,,,:m:n  Sl0,'%s:',,::m\n", LEN("Modo de escalado de imágenes"));
    const char* modos[5][2] = {
        {"Defecto", "Medios tonos en general, Blanco sobre negro en DXF con fonfo negro"},
        {"Sin operación", "No realiza ninguna operación con los pixels eliminados"},
        {"Negro sobre blanco", "Y Lógica, prevalecen pixels negros sobre blancos"},
        {"Blanco sobre negro", "O Lógica, prevalecen pixels blancos sobre negros"},
        {"Medios tonos", "Medios tonos por bloques"}};
    l += "904,T,,,:m ";
    // Stretch-mode radio buttons 400..404. filtros passes id-400 to pon_modo_estirado.
    for (int i = 0; i < 5; ++i)
        l += formatea(" %d:BR,'%s'::'%s'", 400 + i, LEN(modos[i][0]), LEN(modos[i][1]));
    l += "\n";
    l += formatea("904,  SH,,,:m:n  Sl0,'%s:',,::m\n", LEN("Filtros sobre la imagen actual"));
    // m_filtros is rebuilt in catalogue order, so entry i always matches button 410+2i. The loop
    // stops at the first missing entry.
    m_filtros.clear();
    for (int i = 0; i < NUM_FILTROS; ++i) {
        const char* sintaxis = filtro_catalogo(i, 0);
        if (!sintaxis)
            break;
        std::string nombre = sintaxis;
        // The filter name is the syntax up to its first space. A syntax "X 1 2" gives "X", and
        // filtros later sends "X" plus the entry text.
        nombre = nombre.substr(0, nombre.find(' '));
        m_filtros.push_back(nombre);
        const char* descripcion = filtro_catalogo(i, 2);
        const char* defecto = filtro_catalogo(i, 1);
        std::string d = descripcion ? descripcion : "";
        // Quotes in the tooltip become backquotes, because the layout text delimits strings with
        // single quotes.
        std::replace(d.begin(), d.end(), '\'', '`');
        l += formatea("904,T,,,:0  %d:B,'%s'::'%s' ", 410 + 2 * i, nombre.c_str(), d.c_str());
        // An edit field appears only for filters with default parameters; the others get a static.
        l += defecto && *defecto ? formatea("%d:E", 411 + 2 * i) : formatea("%d:S", 411 + 2 * i);
        l += "\n";
    }
    const char* b[5][2] = {{"Modificar", "Modifica la imagen actual en la BD"},
                           {"Crear", "Crea nueva imagen en la BD"},
                           {"Archivo", "Crea archivo nuevo"},
                           {"Portapapeles", "Copia al portapapeles"},
                           {"Original", "Recupera la imagen original"}};
    l += "904,T,,,:n ";
    // Save buttons 490, 492, 494, 496 and 498: modify, create, file, clipboard and original.
    for (int i = 0; i < 5; ++i)
        l += formatea(" %d:B,'%s'::'%s'", 490 + 2 * i, LEN(b[i][0]), LEN(b[i][1]));
    l += "\n";
    return l;
}

std::string venGRA::disposicion()
{
    // Mode 2 drops the toolbar, and modes 1 and 2 drop every editing control and the utilities,
    // list and filter pages.
    const bool completa = m_visual != 2;
    const bool visor = m_visual != 0;
    std::string t;
    t += "1,9:T   100:SB,,16,16  101:Sl2,,:2m:2m ";
    if (completa) {
        auto b = [&](std::int32_t id, const char* letra, const char* ico, const char* ayuda) {
            t += formatea("%d:%s,:'%s':'%s' ", id, letra, icono(ico), LEN(ayuda));
        };
        t += "SV,,:2:2,21 ";
        b(110, "BCb2f0", "02001616ACAD", "Muestra Alta definición");
        b(111, "BCb2f0", "00001616ACAD", "Ajusta a ventana mapas de bits");
        b(112, "Bb2f0", "21001616BAR2", "Fondo blanco en vectoriales");
        b(113, "BCb2f0", "26001616BAR2", "Blanco y negro en vectoriales");
        b(114, "BCb2f0", "01041616ACAD", "Calcula límites en DXF");
        t += "SV,,:2:2,21 ";
        b(120, "Bb2f0", "19001616BAR2",
          "Copiar gráfico actual al portapapeles (Cambio)Baja (Control)Media");
        // Paste, import, link switching and rotation exist only in the editor. habilita_controles
        // also enables them only when m_visual is 0.
        if (!visor)
            b(121, "Bb2f0", "20001616BAR2", "Pegar gráfico actual del portapapeles");
        b(122, "Bb2f0", "06011616BAR1",
          "Exportar gráfico actual a archivo (Cambio)Baja (Control)Media");
        if (!visor) {
            b(123, "Bb2f0", "07011616BAR1", "Importar archivos gráficos");
            t += "SV,,:2:2,21 ";
            b(130, "Bb2f0", "07021616BAR1", "Incrustar <> Vincular");
            b(131, "Bb2f0", "15001616BAR2", "Rota 90º a la izquierda");
            b(132, "Bb2f0", "16001616BAR2", "Rota 90º a la derecha");
        }
        b(133, "Bb2f0", "05031616ACAD", "Abre programa de edición");
    }
    t += "\n";
    // In viewer modes both containers get this extra option and keep a fixed page, which
    // pagina_izquierda and pagina_derecha assume.
    const char* opcion = visor ? "0t-1" : "";
    t += "1 15:SHm0,,\n";
    t += "1 10:TH\n";
    t += formatea("10  910:TNm%s\n", opcion);
    t += formatea("910  905:TV,'%s'\n", LEN("Gráfico"));
    t += "905,T,,,::n 510:Sl0b3 511:Sl0b3e\n";
    t += "905  500:Gb3,,,:::200\n";
    if (!visor)
        t += disposicion_utilidades();
    t += "10  DV\n";
    t += formatea("10  900:TNm%s\n", opcion);
    t += formatea("900  902:TV,'%s'\n", LEN("Diapositivas"));
    if (completa) {
        t += "902,T,,,::n 210:Sl0b3f2 211:Sl0b3e 212:Sl0b3e\n";
        t += "902  200:Gb3f2\n";
    } else {
        t += "902,T,,,::n 210:Sl0b3 212:Sl0b3e\n";
        t += "902  200:Gb3f2\n";
    }
    if (!visor) {
        t += formatea("900  903:TV,'%s'\n", LEN("Lista"));
        t += formatea("903  300:VCAM\n300   '%s',-1 '%s',\xB7-1 '%s',2 '%s',3 '%s',3 '%s',\xB7-2 "
                      "'%s',\xB7-1\n",
                      "", LEN("Ide"), LEN("Código"), LEN("Descripción"), LEN("Camino"),
                      LEN("Gráfico"), LEN("Usos"));
        t += disposicion_filtros();
    }
    // Each layout has its own bottom toolbar. Ids 1003, 1004 and 1006 are placed explicitly where
    // the mode needs them.
    if (!completa)
        t += formatea("1,Tl0,,,:m  1000:%s 1004:PPRI 1006:PC PA\n", orden_botones_pagina());
    else if (!visor)
        t += formatea("1,Tl0,,,:m  1000:%s PASO PSNC N,,m PPRI PTRA PC PA\n",
                      orden_botones_pagina());
    else
        t += formatea("1,Tl0,,,:m  1000:%s 1003:PSNC PPRI 1006:PC PA\n", orden_botones_pagina());
    return t;
}

int venGRA::crea(const char* posicion)
{
    // Both the graphics table and rcg are required, because every listing and lookup uses one or
    // the other.
    m_gra = tabla_graficos(*m_documento);
    m_rcg = m_documento->busca_tabla("rcg");
    if (!m_gra || !m_rcg)
        return error_mensaje("%s", LEN("No existe la tabla de gráficos")) ? 1 : 1;
    const std::string l = disposicion();
    // The window name uses the document window's number.
    if (crea_ventana(nullptr, "O", formatea("pangra-%d", m_ventana->numero()), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(
        m_hwnd,
        m_ventana->titulo_panel(LEN("Ventana de gráficos, documentos y objetos multimedia"))
            .c_str());
    pon_icono(icono("09071616BAR3"), icono("09071616BAR3"));
    // Room for a whole 96 x 96 slide in each cell.
    m_mosaico.m_ancho_imagen = m_mosaico.m_alto_imagen = 100;
    // The thumbnail grid draws in control 200 and uses 212 as its counter, and its selection is
    // m_seleccion itself.
    m_mosaico.asocia(this, hwnd_hijo(ID_MOSAICO), hwnd_hijo(212));
    m_mosaico.pon_lista(&m_seleccion);
    if (!hwnd_hijo(ID_VISTA))
        return error_mensaje("%s", LEN("No existe la vista del gráfico")) ? 1 : 1;
    m_alta = inilee_entero("pangra", "malt", 0) != 0;
    m_ajusta = inilee_entero("pangra", "maju", 1) != 0;
    // Toolbar marks exist only when there is a toolbar (mode other than 2).
    if (m_visual != 2) {
        (void)pon_marca_id(110, m_alta);
        (void)pon_marca_id(111, m_ajusta);
        (void)pon_marca_id(113, inilee_entero("dxf", "mbyn", 0));
        (void)pon_marca_id(114, inilee_entero("dxf", "mlim", 0));
    }
    // Filter defaults exist only in the editor, the only mode in which disposicion_filtros filled
    // m_filtros.
    if (m_visual == 0) {
        const int modo = std::clamp(modo_estirado(), 0, 4);
        (void)pon_marca_id(400 + modo, 1);
        for (size_t i = 0; i < m_filtros.size(); ++i)
            if (const char* d = filtro_catalogo(static_cast<int>(i), 1); d && *d)
                (void)pon_texto_id(411 + 2 * static_cast<std::int32_t>(i), d);
    }
    // A drop handler is installed on each of the thumbnail grid and the picture view that has a
    // widget.
    for (auto [control, soltado] :
         {std::pair{ID_MOSAICO, &m_soltado_mosaico}, std::pair{ID_VISTA, &m_soltado_vista}})
        if (QWidget* w = widget_ventana(hwnd_hijo(control))) {
            *soltado = std::make_unique<Csoltado_graficos>(*this, control);
            (*soltado)->instala(w);
        }
    (void)muestra(posicion && *posicion ? posicion : nullptr);
    // A window smaller than 600 x 400 is enlarged to 820 x 560 at its current place.
    if (QWidget* w = widget_ventana(m_hwnd); w && (w->width() < 600 || w->height() < 400))
        mueve(w->x(), w->y(), 820, 560, true, true);
    (void)notifica(1, 0);
    return 0;
}

// Listing

std::int32_t venGRA::grafico_fila(std::int32_t fila)
{
    // Out-of-range rows give 0. In graphics mode the row id is already a graphic id. Otherwise it
    // is an rcg relation whose "gra" field names the graphic. Ids of 0 or less, such as the
    // placeholder rows inserted before inserta_posicion, come back as they are.
    if (fila < 0 || fila >= m_filas.numero())
        return 0;
    const std::int32_t ide = *m_filas.elemento<std::int32_t>(fila);
    if (ide <= 0 || modo_graficos())
        return ide;
    return m_rcg->lee_campo_ide_dato(ide, "gra").entero();
}

void venGRA::lista()
{
    // Rows and selection are cleared first, so stale positions never point into the new list.
    m_filas.libera();
    m_seleccion.libera();
    const bool edicion = m_documento->modo_edicion != 0;
    if (modo_graficos()) {
        m_concepto = m_tipo = 0;
        // The search text may be a mask or SQL, and the label shows the caption when one was
        // given, else the search itself.
        if (selecciona_graficos(*m_gra, m_busqueda.c_str(), m_filas) != 0)
            (void)muestra_error(1);
        (void)mensaje_hijo_texto(100, icono("05001616BAR1"));
        (void)pon_texto_id(101, formatea("%s %s", LEN("LISTA DE GRÁFICOS:"),
                                         m_rotulo.empty() ? m_busqueda.c_str() : m_rotulo.c_str()));
        m_editable = edicion;
    } else {
        Ccontab& con = m_documento->conceptos();
        m_tipo = m_concepto ? con.tip(m_concepto) : 0;
        // Relations are read in "pos" order, which reordena and inserta_posicion maintain.
        if (m_concepto && m_rcg->relaciones_de(m_concepto, m_filas, "pos", nullptr) != 0)
            (void)muestra_error(1);
        const char* ico = m_concepto ? con.icono(m_concepto, 0, false) : nullptr;
        (void)mensaje_hijo_texto(100, ico ? ico : "");
        const char* d = m_concepto ? con.descripcion(m_concepto, 0) : nullptr;
        (void)pon_texto_id(101, d ? d : "");
        // A concept is blocked only when the document header "bloqueo" is nonzero and the
        // concept's own block flag is set. Editing then also needs a concept and edit mode.
        const bool bloqueado = m_concepto && m_documento->lee_cabecera("bloqueo") &&
                               std::atoi(m_documento->lee_cabecera("bloqueo")) != 0 &&
                               con.blo(m_concepto) != 0;
        m_editable = m_concepto != 0 && edicion && !bloqueado;
    }
    // The thumbnail grid starts at cell 0, or at -1 when the list is empty.
    m_mosaico.pon_numero(m_filas.numero(), m_filas.numero() > 0 ? 0 : -1);
    habilita_controles();
    actualiza_paginas(2);
}

void venGRA::habilita_controles()
{
    const bool hay = m_filas.numero() > 0;
    // Reports (1004) and the concept search for the graphic (1003) need rows in every mode. The
    // rest exist only in the editor.
    for (std::int32_t id : {1003, 1004})
        (void)habilita_hijo(id, hay);
    if (m_visual != 0)
        return;
    for (std::int32_t id : {120, 122, 133, 1005})
        (void)habilita_hijo(id, hay);
    for (std::int32_t id : {121, 123})
        (void)habilita_hijo(id, m_editable);
    for (std::int32_t id : {130, 131, 132})
        (void)habilita_hijo(id, hay && m_editable);
    (void)habilita_hijo(1002, hay && m_editable && modo_graficos());
}

std::intptr_t venGRA::notifica(std::uintptr_t codigo, std::intptr_t valor)
{
    // In graphics mode, code 0 (a change of the document's current concept) leaves the search list
    // alone.
    if (!m_hwnd || (codigo == 0 && modo_graficos()))
        return 0;
    // Code 1111 passes a concept id in valor (muestra_graficos_concepto). Any other code takes the
    // document window's current concept.
    if (!modo_graficos())
        m_concepto = codigo == 1111 ? static_cast<std::int32_t>(valor)
                                    : m_ventana->concepto_actual();
    lista();
    return 0;
}

void venGRA::pon_busqueda(const char* texto, const char* rotulo)
{
    // Search and caption are cut to 255 characters. An empty search clears the caption so the
    // label falls back to the search.
    m_busqueda = recorta(texto).substr(0, 255);
    m_rotulo = std::string(rotulo ? rotulo : "").substr(0, 255);
    if (m_busqueda.empty())
        m_rotulo.clear();
    (void)notifica(1, 0);
}

void venGRA::sincroniza_actual()
{
    m_grafico = m_relacion = 0;
    if (m_seleccion.numero() == 0)
        return;
    // The last selected position is the current one. A selection [4, 1] makes row 1 current, and
    // an out-of-range position leaves both ids at 0.
    const std::int32_t f = *m_seleccion.elemento<std::int32_t>(m_seleccion.numero() - 1);
    if (f < 0 || f >= m_filas.numero())
        return;
    const std::int32_t ide = *m_filas.elemento<std::int32_t>(f);
    if (modo_graficos()) {
        m_grafico = ide;
    } else {
        m_relacion = ide;
        m_grafico = grafico_fila(f);
    }
}

Clis venGRA::graficos_seleccionados()
{
    Clis l(4);
    // Rows without a graphic are skipped, and the result keeps selection order without removing
    // duplicates, so a graphic related twice appears twice.
    for (int i = 0; i < m_seleccion.numero(); ++i) {
        const std::int32_t g = grafico_fila(*m_seleccion.elemento<std::int32_t>(i));
        if (g > 0)
            (void)l.agrega(&g);
    }
    return l;
}

void venGRA::pon_seleccion(const std::vector<std::int32_t>& posiciones)
{
    m_seleccion.libera();
    for (std::int32_t p : posiciones)
        (void)m_seleccion.agrega(&p);
    // Sets the thumbnail grid's redraw flag before repainting, as every caller that changes rows
    // or selection does.
    m_mosaico.m_repinta = 3;
    (void)repinta_hijo(ID_MOSAICO, 0);
    muestra_actual();
}

int venGRA::pagina_izquierda()
{
    // Viewer layouts have a single page per side, and the editor asks the container which page is
    // showing.
    return m_visual != 0 ? PAGINA_GRAFICO : contenedor_valor(910);
}

int venGRA::pagina_derecha()
{
    return m_visual != 0 ? PAGINA_DIAPOSITIVAS : contenedor_valor(900);
}

void venGRA::muestra_actual()
{
    sincroniza_actual();
    const Crect_sis r = rect_cliente(hwnd_hijo(ID_VISTA));
    // The picture is reloaded only when its page shows and the view is taller than 16 px. It is
    // freed first, so a failed load leaves an empty view.
    if (pagina_izquierda() == PAGINA_GRAFICO && r.alto > 16) {
        (void)m_imagen.libera();
        if (m_grafico) {
            std::string nombre;
            Clis datos(1);
            // m_alta chooses the full graphic over the view resolution.
            int e = nombre_grafico(*m_gra, m_grafico, nombre, datos,
                                   m_alta ? GRAFICO_COMPLETO : GRAFICO_VISTA);
            if (e == 0 && extension_de_ruta(nombre) == "svg")
                e = svg_a_png(datos);
            // An SVG has already become PNG bytes, so it is loaded under a .png name for the
            // loader to decode it as PNG.
            if (e == 0)
                e = m_imagen.lee_memoria(extension_de_ruta(nombre) == "svg"
                                             ? "svg.png"
                                             : nombre_de_ruta(nombre).c_str(),
                                         datos);
            (void)pon_texto_id(510, nombre_de_ruta(nombre).c_str());
            // Label 511 shows the image info, or the error text when loading failed.
            const char* info = e == 0 ? m_imagen.info() : ultimo_error;
            (void)pon_texto_id(511, info ? info : "");
        } else {
            (void)pon_texto_id(510, "");
            (void)pon_texto_id(511, "");
        }
        (void)repinta_hijo(ID_VISTA, 1);
    }
    if (pagina_derecha() == PAGINA_DIAPOSITIVAS) {
        const std::int32_t n = m_filas.numero();
        // The position shown is zero-based. The last selected row 4 of 10 rows shows "4 / 10", a
        // multiple selection shows "4... / 10", and no selection shows the count with thousands
        // separators.
        const std::int32_t ultima =
            m_seleccion.numero() ? *m_seleccion.elemento<std::int32_t>(m_seleccion.numero() - 1)
                                 : -1;
        if (m_grafico && m_seleccion.numero() <= 1) {
            const char* res = m_gra->lee_resumen(m_grafico);
            // Setting estado/gradia prefixes the summary with the graphic's code and a middle dot.
            const bool con_resumen = inilee_entero("estado", "gradia", 0) != 0;
            if (con_resumen)
                (void)pon_texto_id(210, formatea("%s %c %s", m_gra->texto_clave1(m_grafico),
                                                 '\xB7', res ? res : ""));
            else
                (void)pon_texto_id(210, res ? res : "");
            (void)pon_texto_id(211, formatea("%d", m_gra->cuenta_referencias(m_grafico)));
            (void)pon_texto_id(212, formatea("%d / %d", ultima, n));
        } else if (m_seleccion.numero() > 1) {
            (void)pon_texto_id(210, "...");
            (void)pon_texto_id(211, " ");
            (void)pon_texto_id(212, formatea("%d... / %d", ultima, n));
        } else {
            (void)pon_texto_id(210, " ");
            (void)pon_texto_id(211, " ");
            (void)pon_texto_id(212, n ? entero_texto_miles(n) : "");
        }
    }
}

void venGRA::actualiza_paginas(int que)
{
    if (!m_hwnd)
        return;
    // que 0 updates the left side, 1 the right and 2 both.
    if (que == 0 || que == 2) {
        const int izq = pagina_izquierda();
        if (izq == PAGINA_GRAFICO)
            muestra_actual();
        else if (m_visual == 0 && izq == PAGINA_UTILIDADES)
            llena_utilidades();
    }
    if (que == 1 || que == 2) {
        const int der = pagina_derecha();
        if (der == PAGINA_DIAPOSITIVAS) {
            // Thumbnails are redrawn fully, then the labels and picture follow the selection.
            m_mosaico.m_repinta = 3;
            (void)repinta_hijo(ID_MOSAICO, 0);
            muestra_actual();
        } else if (der == PAGINA_LISTA) {
            // The list's current row is the last selected position, or row 0 when nothing is
            // selected.
            const std::int32_t ultima =
                m_seleccion.numero()
                    ? *m_seleccion.elemento<std::int32_t>(m_seleccion.numero() - 1)
                    : 0;
            (void)lista_pon_numero(ID_LISTA, m_filas.numero(), ultima, 0);
            (void)vcam_pon_modo(ID_LISTA, m_editable ? 1 : 0);
            (void)repinta_hijo(ID_LISTA, 1);
        } else if (der == PAGINA_FILTROS) {
            (void)habilita_hijo(490, m_editable);
            (void)habilita_hijo(492, m_editable);
        }
    }
}

void venGRA::llena_utilidades()
{
    const char* c = m_documento->lee_cabecera("gra_caminos");
    (void)pon_texto_id(670, c ? c : "");
    (void)pon_texto_id(602, m_gra->media() ? formatea("%d", m_gra->media()) : "");
    const int jpg = inilee_entero("dib", "jpg", 0);
    (void)pon_texto_id(604, jpg ? formatea("%d", jpg) : "");
    const bool edicion = m_documento->modo_edicion != 0;
    // The whole utilities page follows edit mode alone. Renumbering positions (660) also needs
    // concept mode with an editable concept.
    if (Ccontrol* p = hijo(PAGINA_UTILIDADES))
        p->habilita(edicion);
    (void)habilita_hijo(660, m_editable && !modo_graficos() && m_concepto != 0);
}

// Drawing

void venGRA::dibuja_celda(QPainter& p, const QRect& celda, std::int32_t numero)
{
    // Rows without a graphic leave their cell as the grid drew it.
    const std::int32_t g = grafico_fila(numero);
    if (g <= 0)
        return;
    const int vinculo = m_gra->vinculo(g);
    const char* res = m_gra->lee_resumen(g);
    const char* cod = m_gra->texto_clave1(g);
    const bool con_resumen = inilee_entero("estado", "gradia", 0) != 0;
    // The title is the summary when estado/gradia is set and the summary is not empty, else the
    // graphic's code.
    const std::string titulo = con_resumen && res && *res ? res : (cod ? cod : "");
    Cdiapositiva d;
    // The slide is passed only when it loaded and has content, so the grid draws its own empty
    // cell otherwise.
    const bool hay = m_gra->carga_diapositiva(d, g) == 0 && !d.contenido.empty();
    m_mosaico.dibuja_celda(p, celda, numero, hay ? &d : nullptr, titulo.c_str(), vinculo != 0,
                           false);
}

void venGRA::pinta_vista()
{
    QPainter* p = pintor_ventana(hwnd_hijo(ID_VISTA));
    if (!p)
        return;
    const Crect_sis c = rect_cliente(hwnd_hijo(ID_VISTA));
    // Vector images get a black background unless dxf/mfon asks for white. Bitmaps and an empty
    // view are always on white.
    const bool blanco = inilee_entero("dxf", "mfon", 0) != 0;
    const bool negro = m_imagen.tipo != IMA_VACIA && m_imagen.es_vectorial() && !blanco;
    p->fillRect(0, 0, c.ancho, c.alto, negro ? Qt::black : Qt::white);
    if (m_imagen.tipo == IMA_VACIA)
        return;
    const Crec e = m_imagen.tamano_rec();
    if (e.ancho() <= 0 || e.alto() <= 0)
        return;
    Crec destino(0, 0, c.ancho, c.alto);
    // Bitmaps are shown at their size unless asked to fit; vectors always fit.
    if (!m_imagen.es_vectorial() && !m_ajusta && e.ancho() <= c.ancho && e.alto() <= c.alto)
        destino = Crec(0, 0, e.ancho(), e.alto());
    else
        destino.proporciona(e, 1, false);
    const int dx = (c.ancho - destino.ancho()) / 2, dy = (c.alto - destino.alto()) / 2;
    Cmetricas m;
    m.ancho = c.ancho;
    m.alto = c.alto;
    // The image draws through a device context wrapped around the view's painter at the view's
    // size.
    std::unique_ptr<Chdc> hdc = Chdc::de_pintor(p, m);
    Cdibdc dc(hdc.get());
    (void)m_imagen.dibuja(dc, e,
                          Crec(dx, dy, dx + destino.ancho(), dy + destino.alto()));
}

// Messages

void venGRA::lee_seleccion_lista()
{
    // Copies the list grid's selection into m_seleccion. Without the list interface the selection
    // stays as it was.
    auto* l = static_cast<Cinterfaz_lista*>(interfaz_id(ID_LISTA, "L"));
    if (!l)
        return;
    ::lee_seleccion_lista(*l, m_seleccion);
}

int venGRA::mensaje_mosaico(Cmensaje& m)
{
    if (m.mensaje == WM_KEYDOWN) {
        const int k = static_cast<int>(m.wparam);
        // Import keys work only when editable in the editor layout. The delete keys rely on
        // elimina's own editable check.
        if ((k == VK_INSERT || k == 0x6B) && m_editable && m_visual == 0)
            return muestra_error(importa_archivos()), 0;
        if (k == VK_DELETE || k == 0x6D)
            return muestra_error(elimina()), 0;
    }
    if (m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        Carrastre& a = estado_arrastre_controles();
        // Code 513 starts a drag. Reordering is refused in graphics mode, where rows have no
        // positions.
        if (codigo == 513) {
            // A reorder starts: the selected positions travel with the drag.
            if (!m_editable || modo_graficos())
                return 1;
            a.indices.libera();
            for (int i = 0; i < m_seleccion.numero(); ++i)
                (void)a.indices.agrega(m_seleccion.elemento<std::int32_t>(i));
            (void)a.datos.agrega_texto("rcg");
            return 0;
        }
        if (codigo == 512)
            return a.origen && a.origen->m_id == ID_MOSAICO && m_editable ? 0 : 1;
        if (codigo == 514) {
            // Code 514 is the drop. The selected rows move before the cell under the pointer.
            if (a.origen && a.origen->m_id == ID_MOSAICO)
                (void)muestra_error(reordena(a.elemento_destino));
            return 0;
        }
    }
    return m_mosaico.mensaje(m);
}

int venGRA::mensaje_lista(Cmensaje& m)
{
    const int codigo = palabra_alta(m.wparam);
    // The row is checked below, while grafico_fila already returns 0 for rows out of range.
    if (codigo == VCAM_CELDA) {
        Ccelda& c = *reinterpret_cast<Ccelda*>(m.lparam);
        const std::int32_t g = grafico_fila(c.fila);
        if (c.fila < 0 || c.fila >= m_filas.numero())
            return 1;
        switch (c.clave - ID_LISTA) {
        case 1: {
            // The grid draws the icon after a \1; a linked graphic shows its link sign.
            const int v = g ? m_gra->vinculo(g) : 0;
            // Link value 1 and 2 each get their own icon, and any other value (embedded) a third.
            c.alineacion = 1;
            (void)c.valor.pon_texto(formatea("\1%s", icono(v == 1   ? "01041010BAR10"
                                                           : v == 2 ? "04011010BAR10"
                                                                    : "06021616ACAD")));
            return 0;
        }
        case 2:
            // Column 2 shows the raw row id: a graphic id in graphics mode, a relation id
            // otherwise.
            c.valor.pon_entero(*m_filas.elemento<std::int32_t>(c.fila));
            return 0;
        case 3:
            (void)c.valor.pon_texto(g ? m_gra->texto_clave1(g) : "");
            return 0;
        case 4: {
            const char* r = g ? m_gra->lee_resumen(g) : nullptr;
            (void)c.valor.pon_texto(r ? r : "");
            return 0;
        }
        case 5: {
            std::string t;
            if (g && m_gra->vinculo(g) != VINCULO_INCRUSTADO) {
                Clis ima(1);
                // The path shows only for graphics that are not embedded and whose stored path is
                // under 256 bytes. Embedded graphics keep image data there.
                if (m_gra->lee_imagen(g, ima) == 0 && ima.numero() < 256)
                    t.assign(ima.datos() ? ima.datos() : "", static_cast<size_t>(ima.numero()));
            }
            (void)c.valor.pon_texto(t.c_str());
            return 0;
        }
        case 6: {
            Clis pul(1);
            Cdiapositiva d;
            const char* i = nullptr;
            // Slide info is shown only when the stored slide is at least header-sized and parses.
            if (g && m_gra->lee_diapositiva(g, pul) == 0 && pul.numero() >= CABECERA_DIAPOSITIVA &&
                d.lee(pul) == 0)
                i = d.info();
            (void)c.valor.pon_texto(i ? i : "");
            return 0;
        }
        case 7:
            c.valor.pon_entero(g ? m_gra->cuenta_referencias(g) : 0);
            return 0;
        default:
            return 1;
        }
    }
    if (codigo == 512 || codigo == 513 || codigo == 514) {
        // Reordering by a drag inside the list: its selected rows go before the drop row
        // (the list's current row when none was under the pointer, else the end).
        Carrastre& a = estado_arrastre_controles();
        const bool propio = a.origen && a.origen->m_id == ID_LISTA;
        if (codigo == 512)
            return propio && m_editable ? 0 : 1;
        if (codigo == 513) {
            if (!m_editable || modo_graficos())
                return 1;
            lee_seleccion_lista();
            a.indices.libera();
            for (int i = 0; i < m_seleccion.numero(); ++i)
                (void)a.indices.agrega(m_seleccion.elemento<std::int32_t>(i));
            (void)a.datos.agrega_texto("rcg");
            return 0;
        }
        if (!propio)
            return 0;
        std::int32_t destino = a.elemento_destino;
        if (destino < 0)
            destino = lista_actual(ID_LISTA);
        // A target outside the rows falls back to the last row. With 5 rows and no target or
        // current row, the selection moves before row 4.
        if (destino < 0 || destino >= m_filas.numero())
            destino = m_filas.numero() - 1;
        lee_seleccion_lista();
        (void)muestra_error(reordena(destino));
        (void)lista_pon_numero(ID_LISTA, m_filas.numero(), destino, 0);
        return 0;
    }
    if (codigo != VCAM_CAMBIO)
        return 1;
    const Ccambio_celda& c = *reinterpret_cast<Ccambio_celda*>(m.lparam);
    switch (c.columna) {
    case VCAM_ACTIVA:
        // Activating a row in the editor first brings the picture page forward, then handles the
        // row like a plain row change.
        if (m_visual == 0 && contenedor_valor(910) != PAGINA_GRAFICO)
            (void)contenedor_pon(910, PAGINA_GRAFICO);
        [[fallthrough]];
    case VCAM_FILA:
        if (c.fila >= 0 && c.fila < m_filas.numero()) {
            lee_seleccion_lista();
            // If the list reports no selection, the activated row itself becomes the selection.
            if (m_seleccion.numero() == 0)
                (void)m_seleccion.agrega(&c.fila);
            muestra_actual();
        }
        return 1;
    case VCAM_ELIMINA:
        return muestra_error(elimina()), 1;
    default:
        break;
    }
    // Cell edits need an editable list and a valid row.
    if (!m_editable || c.fila < 0 || c.fila >= m_filas.numero())
        return 1;
    const std::int32_t g = grafico_fila(c.fila);
    int e = 0;
    switch (c.columna - ID_LISTA) {
    case 3:
        if (g)
            e = m_gra->modifica_campo_texto(g, c.texto, nullptr, "cod");
        else if (!modo_graficos() && m_concepto) {
            // A code typed on a row without a graphic relates that graphic here.
            const std::int32_t n = m_gra->busca_codigo(c.texto, BUSCA);
            if (n > 0) {
                const std::int32_t r = m_rcg->busca_relacion(m_concepto, n, BUSCA_CREA);
                e = r > 0 ? inserta_posicion(m_filas, *m_rcg, r, c.fila) : -1;
            }
        }
        break;
    case 4:
        if (g)
            e = m_gra->modifica_campo_texto(g, c.texto, nullptr, "res");
        break;
    case 5:
        // A typed path applies only to graphics that are not embedded, matching what column 5
        // shows.
        if (g && m_gra->vinculo(g) != VINCULO_INCRUSTADO)
            e = m_gra->modifica_campo_texto(g, c.texto, nullptr, "ima");
        break;
    default:
        return 1;
    }
    (void)muestra_error(e);
    (void)repinta_hijo(ID_LISTA, 1);
    return 1;
}

std::intptr_t venGRA::mensaje(Cmensaje& m)
{
    // The thumbnail grid and the view are told apart by both id and window handle. The view
    // handles only painting.
    if (m.id == ID_MOSAICO && m.hwnd == hwnd_hijo(ID_MOSAICO))
        return mensaje_mosaico(m);
    if (m.id == ID_VISTA && m.hwnd == hwnd_hijo(ID_VISTA)) {
        if (m.mensaje == WM_PAINT) {
            pinta_vista();
            return 0;
        }
        return 1;
    }
    if (m.id == ID_LISTA && m.mensaje == WM_COMMAND)
        return mensaje_lista(m);
    if (m.mensaje != WM_ORDEN)
        return 1;
    const std::int32_t id = m.id;
    // A page change in a container updates only its own side.
    if (id == 910 || id == 900) {
        actualiza_paginas(id == 910 ? 0 : 1);
        return 1;
    }
    // Ids 600..697 go to utilidades and 400..498 to filtros. Their errors are shown here, and the
    // message counts as unhandled.
    if (id >= 600 && id <= 697)
        return muestra_error(utilidades(id)), 1;
    if (id >= 400 && id <= 498)
        return muestra_error(filtros(id)), 1;
    int e = 0;
    switch (id) {
    case 110:
        // Toggles are saved in the settings at once and the picture is reloaded with them.
        m_alta = lee_marca_id(110) != 0;
        (void)inigraba_entero("pangra", "malt", m_alta);
        muestra_actual();
        break;
    case 111:
        m_ajusta = lee_marca_id(111) != 0;
        (void)inigraba_entero("pangra", "maju", m_ajusta);
        muestra_actual();
        break;
    case 112:
        (void)inigraba_entero("dxf", "mfon", inilee_entero("dxf", "mfon", 0) ? 0 : 1);
        muestra_actual();
        break;
    case 113:
        (void)inigraba_entero("dxf", "mbyn", lee_marca_id(113) ? 1 : 0);
        muestra_actual();
        break;
    case 114:
        (void)inigraba_entero("dxf", "mlim", lee_marca_id(114) ? 1 : 0);
        muestra_actual();
        break;
    case 120:
        e = copia();
        break;
    case 121:
        e = pega();
        break;
    case 122:
        e = exporta();
        break;
    case 123:
        e = importa_archivos();
        break;
    case 130:
        e = cambia_vinculo();
        break;
    case 131:
        e = rota(270);
        break;
    case 132:
        e = rota(90);
        break;
    case 133:
        e = abre_editor();
        break;
    case 1000:
    case 1001:
        // In graphics mode navigation clears the search back to the concept's list. Otherwise
        // es_anterior and es_siguiente decide the document window's direction.
        if (modo_graficos()) {
            pon_busqueda("", "");
        } else if (es_anterior(id)) {
            (void)m_ventana->anterior();
        } else if (es_siguiente(id)) {
            (void)m_ventana->siguiente();
        }
        break;
    case 1002:
        e = asocia_conceptos();
        break;
    case 1003: {
        sincroniza_actual();
        if (!m_grafico) {
            e = error_mensaje("%s", LEN("No hay gráficos seleccionados"));
            break;
        }
        // Lists in the document window, ordered by code, the concepts related to the current
        // graphic, with its code as caption.
        m_ventana->pon_seleccion_sql(
            formatea("select ide from con where ide in (select con from rcg where gra=%d) "
                     "order by cod",
                     m_grafico),
            m_gra->texto_clave1(m_grafico));
        break;
    }
    case 1004:
        e = informes();
        break;
    case 1005:
        e = traslada();
        break;
    case 1006:
        // Sent synchronously, so the window is closed before this returns 0.
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda(AYUDA_GRA);
        break;
    default:
        return 1;
    }
    (void)muestra_error(e);
    return 1;
}

int venGRA::muestra_error(int estado)
{
    // No dialog for success, for a refused deletion or when no error text was left, and the status
    // passes through unchanged so callers can return it.
    if (estado != 0 && estado != ELIMINA_RECHAZADO && *ultimo_error)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return estado;
}

// Import, drop, paste, export and copy

std::int32_t venGRA::inserta_importado(const char* codigo, const char* ruta, const Clis& bytes,
                                       int vinculo, int* recuerda, std::int32_t posicion,
                                       bool refresca)
{
    // Returns the new graphic's id, or 0 when the import failed; the caller reads ultimo_error to
    // tell an error from a quiet refusal.
    const std::int32_t g = importa_grafico(codigo, *m_gra, ruta, bytes, vinculo, recuerda);
    if (g <= 0)
        return 0;
    // The position is clamped to the rows. -3 becomes 0, and 99 with 5 rows becomes 5, which
    // appends.
    posicion = std::clamp<std::int32_t>(posicion, 0, m_filas.numero());
    if (modo_graficos() || !m_concepto) {
        (void)m_filas.inserta(posicion, 1, &g);
    } else {
        const std::int32_t r = m_rcg->busca_relacion(m_concepto, g, BUSCA_CREA);
        if (r <= 0)
            return 0;
        // A graphic already related keeps its place.
        bool esta = false;
        for (int i = 0; i < m_filas.numero(); ++i)
            esta = esta || *m_filas.elemento<std::int32_t>(i) == r;
        if (!esta) {
            const std::int32_t cero = 0;
            (void)m_filas.inserta(posicion, 1, &cero);
            if (inserta_posicion(m_filas, *m_rcg, r, posicion) != 0)
                return 0;
        }
    }
    // Batches pass false and refresh once at the end.
    if (refresca) {
        m_mosaico.pon_numero(m_filas.numero(), -1);
        actualiza_paginas(2);
        m_ventana->actualiza(1);
    }
    return g;
}

int venGRA::importa_rutas(const std::vector<std::string>& rutas, std::int32_t posicion)
{
    Cproceso_persona proceso(LEN("Importando"));
    // One recuerda value is shared by every file of the batch.
    int recuerda = 0;
    int e = 0;
    const int n = static_cast<int>(rutas.size());
    for (int i = 0; i < n; ++i) {
        // A nonzero aviso_texto ends the batch early, keeping the files imported so far.
        if (aviso_texto("%d / %d : %s", i + 1, n, nombre_de_ruta(rutas[i]).c_str()))
            break;
        Clis bytes(1);
        if (arclee(rutas[i].c_str(), bytes) != 0) {
            e = -1;
            break;
        }
        // File i goes to position posicion+i, so the files keep their chosen order.
        if (inserta_importado(nullptr, rutas[i].c_str(), bytes, m_gra->vinculo_defecto(),
                              &recuerda, posicion + i, false) == 0) {
            // An import that failed without error text ends the batch with status 0.
            e = *ultimo_error ? -1 : 0;
            break;
        }
    }
    (void)notifica(1, 0);
    m_ventana->actualiza(1);
    return e;
}

int venGRA::importa_archivos()
{
    if (!m_editable)
        return 0;
    Clistex archivos;
    const std::string filtro = formatea("%s%s (*.*)|*.*|", filtro_imagenes(false),
                                        LEN("Todos los archivos"));
    if (dialogo_abrir_varios(m_hwnd, LEN("Importa gráficos"), filtro.c_str(), "cubrel/graimp.htm",
                             archivos, camino_graficos(nullptr, nullptr)) != 0)
        return 0;
    std::vector<std::string> rutas;
    for (int i = 0; i < archivos.numero(); ++i)
        rutas.push_back(archivos.texto(i));
    // New graphics go before the last selected row, or at the end when nothing is selected.
    const std::int32_t pos =
        m_seleccion.numero() ? *m_seleccion.elemento<std::int32_t>(m_seleccion.numero() - 1)
                             : m_filas.numero();
    return importa_rutas(rutas, pos);
}

int venGRA::suelta_archivos(const std::vector<std::string>& rutas, std::int32_t control, int x,
                            int y)
{
    if (!m_editable)
        return 0;
    std::int32_t pos = m_filas.numero();
    if (control == ID_MOSAICO) {
        const std::int32_t c = m_mosaico.celda_en(x, y);
        // celda_en counts cells from 1. A drop on cell 3 imports at position 2, and a drop outside
        // any cell appends.
        if (c > 0)
            pos = c - 1;
    }
    return importa_rutas(rutas, pos);
}

int venGRA::pega()
{
    if (!m_editable)
        return 0;
    // The clipboard's own encoded bytes when it offers them, else its picture.
    Clis bytes(1);
    std::string ext;
    if (const QMimeData* d = QGuiApplication::clipboard()->mimeData()) {
        // Encoded formats are tried in this order (PNG, JPEG, TIFF). The first one offered is kept
        // as bytes with its extension.
        const char* formatos[][2] = {{"image/png", "png"}, {"image/jpeg", "jpg"},
                                     {"image/tiff", "tif"}};
        for (auto& f : formatos)
            if (d->hasFormat(f[0])) {
                const QByteArray b = d->data(f[0]);
                (void)bytes.escribe(b.constData(), static_cast<int>(b.size()), -2);
                ext = f[1];
                break;
            }
    }
    Cima ima;
    if (bytes.numero() == 0) {
        // Without encoded bytes the clipboard picture is taken, with the extension of the name it
        // comes with.
        if (ima.pega() != 0)
            return -1;
        ext = extension_de_ruta(ima.nombre);
    } else if (ima.lee_memoria(ext.c_str(), bytes) != 0) {
        return -1;
    }
    // The last extension used for pasting, stored in pangra/pega, replaces the detected one in the
    // suggested name.
    const char* guardada = inilee("pangra", "pega", "");
    if (guardada && *guardada)
        ext = guardada;
    char nombre[256];
    std::snprintf(nombre, sizeof nombre, "%s", codigo_pegado(*m_gra, ext.c_str()).c_str());
    if (pregunta_texto(m_hwnd, LEN("Pegar Gráfico"), LEN("¿Nombre del gráfico en el portapapeles?"),
                       nombre, nullptr, nullptr, nullptr, nullptr, "cubrel/grapeg.htm") != 0)
        return 0;
    const std::string dado = recorta(nombre);
    const std::string ext_dado = extension_de_ruta(dado);
    Clis codificado(1);
    // The clipboard's bytes are stored as they are when the typed name keeps their extension. Any
    // other extension re-encodes the picture at quality q100.
    if (bytes.numero() > 0 && ext_dado == ext)
        codificado = std::move(bytes);
    else if (ima.codifica(dado.c_str(), codificado, "q100") != 0)
        return -1;
    const std::int32_t pos =
        m_seleccion.numero() ? *m_seleccion.elemento<std::int32_t>(m_seleccion.numero() - 1)
                             : m_filas.numero();
    if (inserta_importado(dado.c_str(), nullptr, codificado, VINCULO_INCRUSTADO, nullptr, pos,
                          true) == 0)
        return *ultimo_error ? -1 : 0;
    (void)inigraba("pangra", "pega", ext_dado.c_str());
    (void)notifica(1, 0);
    return 0;
}

int venGRA::exporta()
{
    const Clis g = graficos_seleccionados();
    if (g.numero() == 0)
        return error_mensaje("%s", LEN("No hay suficientes elementos seleccionados"));
    if (g.numero() == 1) {
        const std::int32_t ide = *g.elemento<std::int32_t>(0);
        // Shift exports the low resolution and Control the medium one, and Shift takes precedence
        // when both are held. Otherwise the full graphic is exported.
        const int tipo = tecla_pulsada(VK_SHIFT)     ? GRAFICO_MINIATURA
                         : tecla_pulsada(VK_CONTROL) ? GRAFICO_MEDIA
                                                     : GRAFICO_COMPLETO;
        const char* palabra = tipo == GRAFICO_MINIATURA ? LEN("Baja")
                              : tipo == GRAFICO_MEDIA   ? LEN("Media")
                                                        : LEN("Alta");
        std::string nombre;
        Clis datos(1);
        if (const int e = nombre_grafico(*m_gra, ide, nombre, datos, tipo))
            return e;
        char archivo[1024];
        std::snprintf(archivo, sizeof archivo, "%s", nombre_de_ruta(nombre).c_str());
        const std::string filtro = formatea("%s%s (*.*)|*.*|", filtro_imagenes(true),
                                            LEN("Todos los archivos"));
        if (dialogo_grabar(m_hwnd, formatea("%s (%s)", LEN("Exporta Gráfico"), palabra),
                           filtro.c_str(), AYUDA_GRA, archivo, sizeof archivo, nullptr) != 0)
            return 0;
        // A different extension chosen in the dialog decodes the stored data and re-encodes it by
        // that extension. The same extension writes the stored bytes unchanged.
        if (extension_de_ruta(archivo) != extension_de_ruta(nombre)) {
            Cima ima;
            if (ima.lee_memoria(nombre_de_ruta(nombre).c_str(), datos) != 0)
                return -1;
            return ima.graba(archivo, "q100");
        }
        return arcgraba(archivo, datos) == 0 ? 0 : -1;
    }
    char carpeta[1024] = {}; // 260 bytes are written at most
    if (selecciona_directorio(m_hwnd, LEN("Directorio destino de la exportación"), carpeta) != 0)
        return 0;
    Cproceso_persona proceso(LEN("Exportando"));
    // Several graphics are always exported at full resolution under their own names, and the first
    // failure ends the loop with its status.
    for (int i = 0; i < g.numero(); ++i) {
        std::string nombre;
        Clis datos(1);
        if (const int e = nombre_grafico(*m_gra, *g.elemento<std::int32_t>(i), nombre, datos,
                                         GRAFICO_COMPLETO))
            return e;
        const std::string archivo = nombre_de_ruta(nombre);
        if (aviso_texto("%s", archivo.c_str()))
            break;
        const std::string destino = une_ruta_segura(carpeta, archivo.c_str());
        // When une_ruta_segura gives an empty path, the export fails with -1 before anything is
        // written for that graphic.
        if (destino.empty() || arcgraba(destino.c_str(), datos) != 0)
            return -1;
    }
    return 0;
}

int venGRA::copia()
{
    sincroniza_actual();
    if (!m_grafico)
        return error_mensaje("%s", LEN("No hay elementos seleccionados"));
    // The same key rule as exporta: Shift low, Control medium, else full.
    const int tipo = tecla_pulsada(VK_SHIFT)     ? GRAFICO_MINIATURA
                     : tecla_pulsada(VK_CONTROL) ? GRAFICO_MEDIA
                                                 : GRAFICO_COMPLETO;
    std::string nombre;
    Clis datos(1);
    if (const int e = nombre_grafico(*m_gra, m_grafico, nombre, datos, tipo))
        return e;
    Cima ima;
    if (ima.lee_memoria(nombre_de_ruta(nombre).c_str(), datos) != 0)
        return error_mensaje("%s", LEN("Formato gráfico desconocido"));
    return ima.copia_portapapeles();
}

// Deletion, links, rotation and opening

int venGRA::elimina()
{
    if (!m_editable)
        return 0;
    if (m_seleccion.numero() == 0)
        return error_mensaje("%s", LEN("No hay suficientes elementos seleccionados"));
    bool graficos = modo_graficos();
    if (graficos) {
        if (pregunta(LEN("Elimina gráficos"), LEN("¿Quiere eliminar los gráficos seleccionados?"),
                     nullptr, nullptr, nullptr, nullptr, "cubrel/graeli.htm") != 0)
            return 0;
    } else {
        // In concept mode the answer picks what goes: 0 removes relations, 1 removes graphics, and
        // any other answer cancels.
        const int r = pregunta(LEN("Elimina relaciones o gráficos"),
                               LEN("¿Quiere eliminar las relaciones o los gráficos seleccionadas?"),
                               LEN("Relaciones"), LEN("Gráficos"), "#PCA");
        if (r != 0 && r != 1)
            return 0;
        graficos = r == 1;
    }
    bool todos = false;
    int e = 0;
    // The loop stops at the first error. Rows out of range or with ids of 0 or less are skipped.
    for (int i = 0; i < m_seleccion.numero() && e == 0; ++i) {
        const std::int32_t f = *m_seleccion.elemento<std::int32_t>(i);
        if (f < 0 || f >= m_filas.numero())
            continue;
        const std::int32_t fila = *m_filas.elemento<std::int32_t>(f);
        if (fila <= 0)
            continue;
        if (!graficos) {
            e = m_rcg->elimina(fila, ELIMINA_BD);
            continue;
        }
        const std::int32_t g = grafico_fila(f);
        if (g <= 0)
            continue;
        // A graphic with references needs confirmation: 0 deletes it, 1 deletes it and every later
        // one without asking, 2 skips it, and anything else stops.
        if (!todos && m_gra->cuenta_referencias(g) > 0) {
            const int r = pregunta(LEN("Elimina gráfico"),
                                   formatea("%s (%s)", LEN("El gráfico tiene referencias. "
                                                           "¿Quiere eliminarlo?"),
                                            m_gra->texto_clave1(g)),
                                   LEN("Si"), LEN("Si a todo"), LEN("No"), LEN("Cancelar"));
            if (r == 2)
                continue;
            if (r != 0 && r != 1)
                break;
            todos = r == 1;
        }
        e = m_gra->elimina(g, ELIMINA_BD);
    }
    // The document window is updated and the list rebuilt even when the loop stopped on an error.
    m_ventana->actualiza(1);
    (void)notifica(1, 0);
    return e;
}

int venGRA::cambia_vinculo()
{
    // The question comes before checking the selection, so an empty selection is reported only
    // after confirming.
    if (pregunta(LEN("Incrustar <> Vincular"),
                 LEN("Quiere modificar la vinculación de los gráficos seleccionados")) != 0)
        return 0;
    const Clis g = graficos_seleccionados();
    if (g.numero() == 0)
        return error_mensaje("%s", LEN("No hay suficientes elementos seleccionados"));
    Cproceso_persona proceso(LEN("Incrustar <> Vincular"));
    int e = 0;
    for (int i = 0; i < g.numero() && e == 0; ++i) {
        if (aviso_texto("%d / %d", i + 1, g.numero()))
            break;
        // Each selected graphic switches between embedded and linked. Processing stops at the
        // first error or on cancel.
        e = conmuta_vinculo(*m_gra, *g.elemento<std::int32_t>(i));
    }
    (void)repinta_hijo(ID_LISTA, 1);
    m_mosaico.m_repinta = 3;
    (void)repinta_hijo(ID_MOSAICO, 0);
    return e;
}

int venGRA::rota(int grados)
{
    if (pregunta(LEN("Rotar gráficos"), LEN("¿Quiere rotar los gráficos seleccionados?")) != 0)
        return 0;
    const Clis g = graficos_seleccionados();
    if (g.numero() == 0)
        return error_mensaje("%s", LEN("No hay suficientes elementos seleccionados"));
    Cproceso_persona proceso(LEN("Rotando gráficos"));
    int e = 0;
    for (int i = 0; i < g.numero() && e == 0; ++i) {
        if (aviso_texto("%d / %d", i + 1, g.numero()))
            break;
        // mensaje passes 270 for the left button and 90 for the right one, and all selected
        // graphics get the same rotation.
        e = rota_grafico(*m_gra, *g.elemento<std::int32_t>(i), grados);
    }
    m_mosaico.m_repinta = 3;
    actualiza_paginas(2);
    return e;
}

int venGRA::abre_editor()
{
    sincroniza_actual();
    if (!m_grafico)
        return error_mensaje("%s", LEN("No se ha seleccionado ningún gráfico"));
    std::string ruta;
    if (const int e = archivo_apertura(*m_gra, m_grafico, ruta))
        return e;
    // File types that tipo_apertura_seguro does not accept need a second confirmation, and only
    // answer 0 goes on.
    if (!tipo_apertura_seguro(ruta.c_str()) &&
        pregunta(LEN("Abre programa de edición"),
                 formatea("%s\n%s", LEN("El tipo de archivo puede ejecutar órdenes al abrirlo. "
                                        "¿Quiere abrirlo?"),
                          nombre_de_ruta(ruta).c_str()),
                 LEN("Si"), LEN("No")) != 0)
        return 0;
    // The desktop's program for the file, through an argument vector (no shell).
    if (!QProcess::startDetached("xdg-open", QStringList{QString::fromStdString(a_utf8(ruta))}))
        return error_mensaje("%s (%s)", LEN("No encontrado archivo o ejecutable"), ruta.c_str());
    return 0;
}

// Order, relations, reports and the parallel window

int venGRA::reordena(std::int32_t destino)
{
    if (!m_editable || modo_graficos())
        return 0;
    const int r = reordena_graficos(*m_rcg, m_filas, m_seleccion, destino);
    // A result of 1 means nothing moved, and it is not an error. After a real move the selection
    // is cleared, since its positions no longer match.
    if (r == 1)
        return 0;
    if (r != 0)
        return r;
    m_seleccion.libera();
    m_mosaico.m_repinta = 3;
    (void)repinta_hijo(ID_MOSAICO, 0);
    actualiza_paginas(2);
    return 0;
}

int venGRA::asocia_conceptos()
{
    if (!modo_graficos())
        return 0;
    const Clis g = graficos_seleccionados();
    if (g.numero() == 0)
        return error_mensaje("%s", LEN("No hay suficientes elementos seleccionados"));
    // The document window's selected items are turned into concepts through its references, and
    // items that are not concepts are skipped.
    const Clis& sel = m_ventana->seleccion();
    for (int i = 0; i < sel.numero(); ++i) {
        const std::int32_t c = m_ventana->referencias().concepto(*sel.elemento<std::int32_t>(i));
        if (c <= 0)
            continue;
        for (int j = 0; j < g.numero(); ++j)
            if (relaciona_grafico(*m_documento, c, *g.elemento<std::int32_t>(j)) <= 0)
                return -1;
    }
    m_ventana->actualiza(2);
    return 0;
}

int venGRA::informes()
{
    Clis g = graficos_seleccionados();
    // With no selection the report covers every graphic in the list.
    if (m_seleccion.numero() == 0)
        for (int i = 0; i < m_filas.numero(); ++i) {
            const std::int32_t x = grafico_fila(i);
            if (x > 0)
                (void)g.agrega(&x);
        }
    const Cimpresion_informes c = m_ventana->impresion_informes();
    Clistex archivos;
    {
        Csilencio s;
        // Report scripts named gra2*.xjs are looked up in the report folder without showing
        // errors. Finding none returns 0 quietly.
        if (dirlee((c.carpeta + "/gra2*.xjs").c_str(), archivos, 2, 0) != 0 ||
            archivos.numero() == 0)
            return 0;
    }
    std::vector<std::string> nombres;
    for (int i = 0; i < archivos.numero(); ++i) {
        std::string n = nombre_de_ruta(archivos.texto(i));
        nombres.push_back(n.substr(0, n.rfind('.')));
    }
    size_t elegido = 0;
    if (nombres.size() > 1) {
        const int r = pregunta(LEN("Informes de gráficos"), LEN("¿Qué informe quiere imprimir?"),
                               nombres[0].c_str(), nombres[1].c_str(),
                               nombres.size() > 2 ? nombres[2].c_str() : nullptr, "#PCA");
        // At most the first three scripts are offered, and an answer outside them cancels.
        if (r < 0 || static_cast<size_t>(r) >= std::min<size_t>(nombres.size(), 3))
            return 0;
        elegido = static_cast<size_t>(r);
    }
    Cimpresion_informes d = c;
    d.dueno = m_hwnd;
    // The script gets a first line setting destino to 1, followed by the program built from the
    // chosen graphic ids.
    return imprime_informes(d, {nombres[elegido]}, "var destino=1;\n" + programa_graides(g));
}

int venGRA::traslada()
{
    venDOC* p = m_ventana->paralela();
    auto* otro = p ? dynamic_cast<venGRA*>(p->panel(Cpanel_doc::graficos)) : nullptr;
    // The parallel document window must have a graphics panel and be in edit mode.
    if (!otro || !p->documento().modo_edicion)
        return error_mensaje("%s", LEN("No existe ventana paralela de gráficos/catálogo\nó no "
                                       "está en edición"));
    const Clis g = graficos_seleccionados();
    if (g.numero() == 0)
        return error_mensaje("%s", LEN("No hay suficientes elementos seleccionados"));
    Cproceso_persona proceso(LEN("Traslado de gráficos"));
    // Refreshes the target's current relation, which decides where the copies are placed.
    otro->sincroniza_actual();
    Copciones_traslado o;
    // Copies create the graphic in the target, overwriting one already there.
    o.crea = 1;
    o.sobrescribe = 1;
    int e = 0;
    for (int i = 0; i < g.numero() && e == 0; ++i) {
        if (aviso_texto("%d / %d", i + 1, g.numero()))
            break;
        const std::int32_t n = otro->m_gra->copia_registro(*m_gra, *g.elemento<std::int32_t>(i), o);
        if (n <= 0) {
            e = -1;
            break;
        }
        if (!otro->modo_graficos() && otro->m_concepto) {
            const std::int32_t r = otro->m_rcg->busca_relacion(otro->m_concepto, n, BUSCA_CREA);
            if (r <= 0) {
                e = -1;
                break;
            }
            // Before the target's current relation, or at the end.
            std::int32_t pos = otro->m_filas.numero();
            // A copy goes before the target's current relation, the last row holding it, or at the
            // end when there is none.
            for (int k = 0; k < otro->m_filas.numero(); ++k)
                if (*otro->m_filas.elemento<std::int32_t>(k) == otro->m_relacion)
                    pos = k;
            const std::int32_t cero = 0;
            (void)otro->m_filas.inserta(pos, 1, &cero);
            e = inserta_posicion(otro->m_filas, *otro->m_rcg, r, pos);
        }
    }
    (void)otro->notifica(1, 0);
    return e;
}

// Utilities page

int venGRA::cambia_carpeta(const char* texto)
{
    std::string v = recorta(texto);
    const std::string bd = m_documento->archivo;
    const size_t b = bd.find_last_of("/\\");
    const std::string carpeta_bd = b == std::string::npos ? "." : bd.substr(0, b);
    // A value starting with ':' is stored exactly as typed, and an empty one clears the setting.
    if (!v.empty() && v[0] != ':') {
        std::replace(v.begin(), v.end(), '\\', '/');
        // A relative path is made absolute against the database folder, then any path inside that
        // folder is stored relative. With the database at /d/obra.bd, both "img" and "/d/img"
        // store "img".
        if (v[0] != '/')
            v = carpeta_bd + "/" + v;
        if (v.size() > carpeta_bd.size() && v.compare(0, carpeta_bd.size(), carpeta_bd) == 0 &&
            v[carpeta_bd.size()] == '/')
            v = v.substr(carpeta_bd.size() + 1);
    }
    auto* cab = dynamic_cast<Ctabcod*>(m_documento->busca_tabla("cab"));
    if (!cab)
        return -1;
    // The path goes into the document header gra_caminos, and the table settings are reloaded so
    // carpeta() reflects it before the existence check.
    if (const int e = cab->pon_valor_texto("gra_caminos", v.c_str()))
        return e;
    (void)pon_texto_id(670, v.c_str());
    (void)m_gra->lee_ajustes();
    if (arctipo(m_gra->carpeta().c_str()) != ARCTIPO_CARPETA)
        return error_mensaje("%s (%s)", LEN("Directorio no encontrado"), m_gra->carpeta().c_str());
    return 0;
}

int venGRA::previas(bool medias)
{
    const int r = pregunta(
        medias ? LEN("Montar media resolución") : LEN("Montar diapositivas"),
        medias ? LEN("Montar la media resolución para los gráficos que\ncoinciden con la máscara, "
                     "con los seleccionados o\ncon todos los que no tienen media resolución")
               : LEN("Montar las diapositivas para los gráficos que\ncoinciden con la máscara, "
                     "con los seleccionados o\ncon todos los que no tienen diapositiva"),
        LEN("Máscara"), LEN("Selección"), medias ? LEN("Sin media") : LEN("Sin diapo"), "#PCA");
    // Answer 0 uses the mask, 1 the selection and 2 every graphic missing one (an empty mask).
    // Anything else cancels.
    if (r < 0 || r > 2)
        return 0;
    Cproceso_persona proceso(
        formatea("%s...", medias ? LEN("Montando media resolución") : LEN("Montando diapositivas")));
    int e = 0;
    if (r == 0) {
        const std::string m = mascara_graficos(texto_id(600));
        if (m.empty())
            return error_mensaje("%s", LEN("No hay máscara"));
        e = medias ? monta_medias_mascara(m.c_str(), *m_gra)
                   : monta_diapositivas_mascara(m.c_str(), *m_gra);
    } else if (r == 1) {
        const Clis g = graficos_seleccionados();
        e = medias ? monta_medias_lista(g, *m_gra) : monta_diapositivas_lista(g, *m_gra);
    } else {
        e = medias ? monta_medias_mascara("", *m_gra) : monta_diapositivas_mascara("", *m_gra);
    }
    // The thumbnails are redrawn after any outcome, since some graphics may have been processed
    // before an error.
    m_mosaico.m_repinta = 3;
    actualiza_paginas(2);
    return e;
}

int venGRA::borra_mascara(std::int32_t id)
{
    const std::string m = mascara_graficos(texto_id(600));
    Ccuenta_mascara n;
    // Matching graphics and relations are counted first, so nothing is asked or deleted when the
    // mask matches nothing.
    if (const int e = cuenta_mascara(*m_gra, m, n))
        return e;
    if (n.graficos == 0)
        return error_mensaje("%s", LEN("No corresponde ningún gráfico con la máscara"));
    if (id == 651 && n.relaciones == 0)
        return error_mensaje("%s", LEN("No corresponde ninguna relación con la máscara"));
    const char* titulo = nullptr;
    std::string texto;
    Cborrado_mascara que = Cborrado_mascara::diapositivas;
    // Ids map to what gets deleted: 621 slides, 631 medium resolution, 650 graphics with their
    // relations, and 651 (the default case) relations only.
    switch (id) {
    case 621:
        titulo = LEN("Eliminar diapositivas");
        texto = formatea("%s:\n%d (%s)", LEN("¿Quiere eliminar las diapositivas de"), n.graficos,
                         m.c_str());
        break;
    case 631:
        titulo = LEN("Eliminar media resolución");
        texto = formatea("%s:\n%d (%s)", LEN("¿Quiere eliminar la media resolución de"),
                         n.graficos, m.c_str());
        que = Cborrado_mascara::medias;
        break;
    case 650:
        titulo = LEN("Eliminar gráficos en máscara");
        texto = formatea("%s:\n%d: %d (%s)",
                         LEN("¿Quiere eliminar los siguientes gráficos y relaciones?"), n.graficos,
                         n.relaciones, m.c_str());
        que = Cborrado_mascara::graficos;
        break;
    default:
        titulo = LEN("Eliminar relaciones de los gráficos en máscara");
        texto = formatea("%s:\n%d: %d (%s)",
                         LEN("¿Quiere eliminar relaciones de los gráficos en máscara?"),
                         n.graficos, n.relaciones, m.c_str());
        que = Cborrado_mascara::relaciones;
        break;
    }
    if (pregunta(titulo, texto.c_str()) != 0)
        return 0;
    // Afterwards the document window is updated and the list rebuilt.
    const int e = elimina_mascara(*m_gra, m, que);
    m_ventana->actualiza(1);
    (void)notifica(1, 0);
    return e;
}

int venGRA::utilidades(std::int32_t id)
{
    if (id == 670)
        return cambia_carpeta(texto_id(670));
    if (id == 671) {
        // A save dialog stands in for a folder picker: the directory part of the chosen path
        // becomes the new graphics folder.
        char archivo[1024];
        std::snprintf(archivo, sizeof archivo, "%s/%s", m_gra->carpeta().c_str(),
                      LEN("Directorio de Gráficos"));
        const char* t = LEN("Directorio de Gráficos");
        if (dialogo_grabar(m_hwnd, t, formatea("%s|%s|", t, t), nullptr, archivo, sizeof archivo,
                           nullptr) != 0)
            return 0;
        std::string c = archivo;
        const size_t b = c.find_last_of("/\\");
        return cambia_carpeta(b == std::string::npos ? "" : c.substr(0, b).c_str());
    }
    if (id == 602) {
        // Negative or unreadable sizes become 0, shown as an empty field. "-5" stores 0.
        const std::int32_t n = std::max(0, std::atoi(texto_id(602) ? texto_id(602) : ""));
        m_gra->pon_media(n);
        auto* cab = dynamic_cast<Ctabcod*>(m_documento->busca_tabla("cab"));
        // The size is also stored in the document header gra_media when that table exists.
        if (cab)
            if (const int e = cab->pon_valor_entero("gra_media", n))
                return e;
        (void)pon_texto_id(602, n ? formatea("%d", n) : "");
        return 0;
    }
    if (id == 604) {
        (void)inigraba_entero("dib", "jpg", std::atoi(texto_id(604) ? texto_id(604) : ""));
        const int j = inilee_entero("dib", "jpg", 0);
        (void)pon_texto_id(604, j ? formatea("%d", j) : "");
        return 0;
    }
    if (id == 620 || id == 630)
        return previas(id == 630);
    if (id == 621 || id == 631 || id == 650 || id == 651)
        return borra_mascara(id);
    if (id == 640 || id == 641) {
        const std::string m = mascara_graficos(texto_id(600));
        if (m.empty())
            return error_mensaje("%s", LEN("No hay máscara de gráficos"));
        if (id == 640) {
            Clistex archivos;
            {
                Csilencio s;
                (void)dirlee(m.c_str(), archivos, 2, 0);
            }
            if (archivos.numero() == 0)
                return error_mensaje("%s", LEN("No corresponde ningún archivo con la máscara"));
            if (pregunta(LEN("Importar gráficos por máscara"),
                         formatea("%s\n%d (%s)", LEN("¿Quiere importar los siguientes gráficos?"),
                                  archivos.numero(), m.c_str())) != 0)
                return 0;
            Cproceso_persona proceso(LEN("Importando gráficos por máscara"));
            const int e = importa_graficos_mascara(*m_gra, m.c_str());
            (void)notifica(1, 0);
            return e;
        }
        Ccuenta_mascara n;
        if (const int e = cuenta_mascara(*m_gra, m, n))
            return e;
        if (n.graficos == 0)
            return error_mensaje("%s", LEN("No corresponde ningún archivo con la máscara"));
        const int r = pregunta(
            LEN("Exportar gráficos por máscara"),
            formatea("%s\n%d (%s)",
                     LEN("Esta función exporta los gráficos seleccionados al directorio \nde "
                         "gráficos, si seleccionamos 'Exporta y vincula' además vinculará\nlos "
                         "gráficos incrustados eliminándolos de la base de datos.\n¿Quiere "
                         "exportar los siguientes gráficos?"),
                     n.graficos, m.c_str()),
            LEN("Exporta y vincula"), LEN("Solo exporta"), "#PCA");
        // Answer 0 exports and links, turning embedded graphics into linked files. Answer 1 only
        // exports, and anything else cancels.
        if (r != 0 && r != 1)
            return 0;
        Cproceso_persona proceso(LEN("Exportando gráficos por máscara"));
        const int e = exporta_graficos_mascara(*m_gra, m.c_str(), r == 0);
        (void)notifica(1, 0);
        return e;
    }
    if (id == 660) {
        if (modo_graficos() || !m_concepto)
            return error_mensaje("%s", LEN("No hay concepto actual"));
        // Renumbers the stored positions of the concept's relations in the current list order.
        const int e = numera_posiciones(*m_rcg, m_filas);
        (void)notifica(1, 0);
        return e;
    }
    if (id == 680) {
        pon_busqueda("", "");
        return 0;
    }
    if (id >= 681 && id <= 683) {
        static const char* const SQL[] = {
            "select ide from con where ide in (select con from rcg) order by tip,cla,cod",
            "select ide from con where (select count(*) from rcg where con=con.ide)=1 order by "
            "tip,cla,cod",
            "select ide from con where (select count(*) from rcg where con=con.ide)>1 order by "
            "tip,cla,cod"};
        // Searches 681..683 list concepts in the document window, not graphics here, with the
        // button's text as caption.
        m_ventana->pon_seleccion_sql(SQL[id - 681], texto_id(id));
        return 0;
    }
    if (id == 691) {
        pon_busqueda(texto_id(600), texto_id(691));
        return 0;
    }
    // Any other search id takes its SQL from sql_busqueda_graficos. Ids without one do nothing.
    if (const char* sql = sql_busqueda_graficos(id)) {
        pon_busqueda(sql, texto_id(id));
        return 0;
    }
    return 0;
}

// Filters page

int venGRA::filtros(std::int32_t id)
{
    if (id >= 400 && id <= 404) {
        // The stretch mode is a setting for every image, so it is applied even with no image
        // loaded.
        pon_modo_estirado(id - 400);
        (void)repinta_hijo(ID_VISTA, 1);
        return 0;
    }
    if (m_imagen.tipo == IMA_VACIA)
        return 0;
    // Filter buttons are the even ids from 410. Id 414 is filter 2, and its parameters come from
    // entry 415.
    if (id >= 410 && id < 490 && id % 2 == 0) {
        const size_t i = static_cast<size_t>(id - 410) / 2;
        if (i >= m_filtros.size())
            return 0;
        const char* p = texto_id(id + 1);
        // Filters change only the image in memory. It reaches the database only through the save
        // buttons 490 or 492.
        const int e = m_imagen.filtro(formatea("%s %s", m_filtros[i].c_str(), p ? p : ""));
        const char* info = m_imagen.info();
        (void)pon_texto_id(511, info ? info : "");
        (void)repinta_hijo(ID_VISTA, 1);
        return e;
    }
    switch (id) {
    case 490:
    case 492: {
        // Rewriting needs a current graphic, and both save buttons need an editable list.
        if (!m_editable || (id == 490 && !m_grafico))
            return 0;
        char nombre[256];
        std::snprintf(nombre, sizeof nombre, "%s", nombre_de_ruta(m_imagen.nombre).c_str());
        if (pregunta_texto(m_hwnd, id == 490 ? LEN("Regrabar gráfico") : LEN("Grabar gráfico nuevo"),
                           LEN("Nombre y extensión del gráfico"), nombre, nullptr, nullptr,
                           nullptr, nullptr, "cubrel/grapeg.htm") != 0)
            return 0;
        const std::string dado = recorta(nombre);
        Clis bytes(1);
        // The extension of the typed name chooses the encoding.
        if (m_imagen.codifica(dado.c_str(), bytes, "q100") != 0)
            return -1;
        int e = 0;
        if (id == 490) {
            e = regraba_grafico(*m_gra, m_grafico, dado.c_str(), bytes);
        } else {
            const std::int32_t pos =
                m_seleccion.numero()
                    ? *m_seleccion.elemento<std::int32_t>(m_seleccion.numero() - 1)
                    : m_filas.numero();
            // The modified image is stored as a new embedded graphic before the last selected row,
            // or at the end.
            e = inserta_importado(dado.c_str(), nullptr, bytes, VINCULO_INCRUSTADO, nullptr, pos,
                                  true) > 0
                    ? 0
                    : -1;
        }
        muestra_actual();
        return e;
    }
    case 494: {
        char archivo[1024];
        std::snprintf(archivo, sizeof archivo, "%s", nombre_de_ruta(m_imagen.nombre).c_str());
        if (dialogo_grabar(m_hwnd, LEN("Exporta Gráfico"), "#T (*.*)|*.*|", AYUDA_GRA, archivo,
                           sizeof archivo, nullptr) != 0)
            return 0;
        return m_imagen.graba(archivo, "q100");
    }
    case 496:
        return m_imagen.copia_portapapeles();
    case 498:
        // The original comes back by reloading the current graphic from the table.
        muestra_actual();
        return 0;
    default:
        return 0;
    }
}

// Grid callbacks

void venGRA::seleccion_cambiada()
{
    muestra_actual();
    // The list page is refreshed here only in the editor, the only layout that has it.
    if (m_visual == 0 && pagina_derecha() == PAGINA_LISTA)
        actualiza_paginas(1);
}

void venGRA::activa_celda(std::int32_t numero)
{
    (void)numero;
    // In the editor, the first activation only brings the picture page forward. A further
    // activation opens the graphic in its program.
    if (m_visual == 0 && contenedor_valor(910) != PAGINA_GRAFICO) {
        (void)contenedor_pon(910, PAGINA_GRAFICO);
        actualiza_paginas(0);
        return;
    }
    (void)muestra_error(abre_editor());
}

// Opening

void abre_panel_graficos(venDOC& ventana)
{
    if (Cventana* v = ventana.panel(Cpanel_doc::graficos)) {
        muestra_ventana_sis(v->m_hwnd, true, true);
        return;
    }
    // With no panel yet, the document window opens one by its key.
    ventana.abre_panel_clave("GRA", nullptr);
}

void muestra_graficos_concepto(std::int32_t concepto, venDOC& ventana)
{
    if (concepto == 0)
        return;
    abre_panel_graficos(ventana);
    // Code 1111 hands the concept to notifica, which lists that concept's graphics instead of the
    // current one.
    if (Cventana* v = ventana.panel(Cpanel_doc::graficos))
        (void)v->notifica(1111, concepto);
}
