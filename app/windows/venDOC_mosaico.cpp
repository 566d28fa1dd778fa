// The thumbnail view of the document window: the rows of the open level drawn as pictures
// in control 800 (inside container 890), shown in place of the grid for the folders that
// ask for it.
#include <QPainter>
#include <memory>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/graficos.h"
#include "app/db/Creferencias.h"
#include "app/navigation/carpetas.h"
#include "app/windows/venDOC.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/sys/diapositiva.h"
#include "framework/sys/regini.h"
#include "framework/ui/sisven.h"

void venDOC::pon_vista(std::int32_t vista)
{
    vista = vista != 0 ? 1 : 0;
    if (vista == m_vista)
        return;
    m_vista = vista;
    if (Ccontrol* c = busca_id(500))
        c->oculta(vista);
    if (Ccontrol* c = busca_id(890))
        c->oculta(1 - vista);
    (void)muestra_hijo(500, 1 - vista);
    (void)muestra_hijo(890, vista);
    if (vista && !m_mosaico.m_dueno) {
        m_mosaico.asocia(this, hwnd_hijo(800), hwnd_hijo(810));
        m_mosaico.pon_lista(&m_seleccion);
    }
}

int venDOC::mosaico_evento(Cmensaje& m)
{
    if (m.mensaje == WM_RBUTTONDOWN) {
        (void)sube(true);
        return 0;
    }
    // Dragging cells: the selection is copied when the drag starts and pasted where it is
    // dropped; outside edit mode the drag is refused.
    if (m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == 512 || codigo == 513) {
            const int r = codigo == 513 ? arrastre_lista(codigo) : 0;
            return m_documento->modo_edicion ? r : 1;
        }
        if (codigo == 514)
            return arrastre_lista(codigo);
    }
    return m_mosaico.mensaje(m);
}

void venDOC::dibuja_celda(QPainter& p, const QRect& celda, std::int32_t numero)
{
    Cpresupuesto& doc = *m_documento;
    const std::int32_t c = m_referencias->concepto(numero);
    if (c <= 0)
        return;
    Ccontab& con = doc.conceptos();
    const char* res = con.res(c);
    const char* cod = con.texto_clave1(c);
    // The code, or the summary when the program option asks for it.
    static const bool resumen = inilee_entero("estado", "gradia", 0) != 0;
    const std::string titulo = resumen && res && *res ? res : (cod ? cod : "");
    Cdiapositiva d;
    bool con_imagen = false;
    if (Ctabla* rcg = doc.tabla("rcg"))
        if (const std::int32_t g = primer_grafico(*rcg, c, false); g > 0)
            if (Ctabgra* t = tabla_graficos(doc))
                con_imagen = t->carga_diapositiva(d, g) == 0 && !d.contenido.empty();
    const bool relacion = m_referencias->ide(numero) > 0;
    const bool carpeta = con.tip(c) == TIPO_CARPETA;
    m_mosaico.dibuja_celda(p, celda, numero, con_imagen ? &d : nullptr, titulo.c_str(), relacion,
                           carpeta);
    if (con_imagen)
        return;
    // Without a picture: the concept's large icon in the middle of the picture's room.
    std::string icono = con.icono(c, 4, false) ? con.icono(c, 4, false) : "";
    Cmetricas metricas;
    metricas.ancho = celda.right() + 1;
    metricas.alto = celda.bottom() + 1;
    std::unique_ptr<Chdc> hdc = Chdc::de_pintor(&p, metricas);
    Cdibdc dc(hdc.get());
    const int x = celda.left() + 5, y = celda.top() + 5;
    const Crec r(x, y, x + m_mosaico.m_ancho_imagen, y + m_mosaico.m_alto_imagen);
    // The small icon when the large one is not in the icon set.
    if (icono.empty() || dc.icono_rect(r, icono.c_str(), 1, 1, nullptr, 0) != 0)
        if (const char* pequeno = con.icono(c, 0, false))
            (void)dc.icono_rect(r, pequeno, 1, 1, nullptr, 0);
}

void venDOC::seleccion_cambiada()
{
    // The last selected cell is the current reference.
    if (!m_vista)
        return;
    if (m_seleccion.numero() > 0)
        m_referencias->actual = *m_seleccion.elemento<std::int32_t>(m_seleccion.numero() - 1);
    else
        m_referencias->actual = -1;
    actualiza(0);
}

void venDOC::activa_celda(std::int32_t numero)
{
    (void)activa_fila(numero);
}

void venDOC::mueve_mosaico(int paso)
{
    // From the last selected cell to its neighbour; past either end, to the sibling.
    const std::int32_t n = m_referencias->entradas.numero();
    std::int32_t ultima = paso > 0 ? -1 : n;
    if (m_seleccion.numero() > 0)
        ultima = *m_seleccion.elemento<std::int32_t>(m_seleccion.numero() - 1);
    m_seleccion.libera();
    const std::int32_t nueva = ultima + paso;
    if (nueva >= 0 && nueva < n) {
        (void)m_seleccion.agrega(&nueva);
        m_referencias->actual = nueva;
        m_mosaico.m_repinta = 3;
        (void)repinta_hijo(800, 0);
    } else if (paso > 0) {
        (void)hermano_siguiente(true);
    } else {
        (void)hermano_anterior(true);
    }
    seleccion_cambiada();
}
