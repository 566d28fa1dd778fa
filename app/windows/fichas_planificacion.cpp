/*
 * Builds and runs the record windows for planning concepts: variables and units (venVAR), tasks
 * (venTAR), people and equipment (venPER) and shifts (venTUR), all on the shared venFICHA base.
 * Each window holds Clista_ficha lists, each with a grid id, the tab it sits on, the row ids and
 * one text function per column. construye writes a layout text, passes it to crea, then calls
 * notifica and muestra_amplia. refresca calls refresca_listas, which refills only the lists on the
 * visible tab. Grid cell requests are answered from the column functions, and
 * abre_ficha_planificacion picks and builds a window by concept type.
 */
#include "app/windows/fichas_planificacion.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/windows/docpeq.h"
#include "app/windows/venCUA.h"
#include "app/windows/venDOC.h"
#include "app/windows/venPRE.h"
#include "app/works/divide_tarea.h"
#include "app/works/festivos.h"
#include "app/works/turnos.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/redondeo.h"
#include "framework/core/utf8.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/utiles.h"
#include "framework/ui/venVCAM.h"

namespace
{

// Used both by the task window and by the help button of the split-task dialog.
constexpr const char* AYUDA_TAR = "cubrel/protar.htm";

// QString::fromStdString reads its input as UTF-8, so the program's text goes through a_utf8
// first.
QString qficha(const std::string& t)
{
    return QString::fromStdString(a_utf8(t));
}

// Values within 0.00001 of zero print as an empty cell, and a negative decimal count means 2. For
// example, real_ficha(3.14159, -1) rounds to 2 places and gives "3.14", while real_ficha(0.000001,
// 2) gives "".
std::string real_ficha(double x, int decimales)
{
    if (std::fabs(x) < 0.00001)
        return "";
    return formatea("%.*f", decimales < 0 ? 2 : decimales,
                    redondea(x, decimales < 0 ? 2 : decimales));
}

// Eight labels: the seven weekdays plus a holiday row. venTUR uses all eight as rows of its hours
// table, and venPER's calendar uses the first seven as columns.
const char* const DIAS_TURNO[] = {"Lunes",   "Martes", "Miércoles", "Jueves",
                                  "Viernes", "Sábado", "Domingo",   "Festivo"};

} // namespace

// ---------------------------------------------------------------------------------------
// venFICHA

venFICHA::venFICHA(venDOC& ventana, std::int32_t tipo, const char* ayuda)
    : venCON(ventana, tipo, ayuda)
{
}

// Returns up to three layout lines: an optional title line under `padre`, the grid control line
// `padre id`, and a header line of quoted titles and widths, with widths passed through as given,
// negative ones included. For example, rejilla(902, 2100, t, {{"Código",3}}) ends with the line
// "2100  'Código',3".
std::string venFICHA::rejilla(std::int32_t padre, std::int32_t id, const char* titulo,
                              const std::vector<std::pair<const char*, int>>& columnas)
{
    std::string l;
    if (titulo)
        l += formatea("%d,T,,::d  Sl2,'%s' Sl0b3e,,:m\n", padre, titulo);
    l += formatea("%d  %d:VCAMf1,,,:n::6z\n", padre, id);
    l += formatea("%d ", id);
    for (const auto& [t, w] : columnas)
        l += formatea(" '%s',%d", t, w);
    l += "\n";
    return l;
}

// Adds a code column and a summary column, each turning a concept id into text, with null read as
// empty. The lambdas hold a reference to the document, so they must not outlive it.
void venFICHA::columnas_concepto(Clista_ficha& l)
{
    Cpresupuesto& doc = documento();
    l.columnas.push_back([&doc](std::int32_t i) {
        const char* c = doc.conceptos().texto_clave1(i);
        return std::string(c ? c : "");
    });
    l.columnas.push_back([&doc](std::int32_t i) {
        const char* r = doc.conceptos().res(i);
        return std::string(r ? r : "");
    });
}

// Clears the ids, and only when a concept is current and a query is given, runs it with the first
// "%d" replaced by the concept id. For example, with concept 57, "where com=%d" becomes "where
// com=57". Any later "%d" stays as it is. Returns the query's error, or 0 when nothing ran. The
// grid is always resized and repainted, so it empties when there is no concept.
int venFICHA::rellena(Clista_ficha& l, const char* consulta)
{
    l.ides.clear();
    Clis r(4);
    int e = 0;
    if (concepto() > 0 && consulta) {
        // The text may be a temporary of formatea: the query is made from a copy.
        std::string t = consulta;
        const size_t p = t.find("%d");
        if (p != std::string::npos)
            t.replace(p, 2, std::to_string(concepto()));
        e = consulta_enteros(t.c_str(), documento(), r);
        for (std::int32_t i = 0; i < r.numero(); ++i)
            l.ides.push_back(*r.elemento<std::int32_t>(i));
    }
    const std::int32_t n = static_cast<std::int32_t>(l.ides.size());
    // Keeps the selected row when it is still in range, and otherwise picks the first row, or -1
    // when empty. For example, row 5 with 3 new rows becomes row 0.
    const std::int32_t a = lista_actual(l.rejilla);
    (void)lista_pon_numero(l.rejilla, n, a >= 0 && a < n ? a : (n ? 0 : -1), 1);
    (void)repinta_hijo(l.rejilla, 1);
    return e;
}

// Linear search by grid id. Returns null when the id is not one of this window's list grids.
Clista_ficha* venFICHA::lista_de(std::int32_t id)
{
    for (Clista_ficha* l : listas_ficha)
        if (l->rejilla == id)
            return l;
    return nullptr;
}

// The lists are refilled only once the window exists and is not busy, and only after the base
// refresh.
void venFICHA::refresca()
{
    venCON::refresca();
    if (m_hwnd && !ocupado())
        refresca_listas();
}

// Every message whose id is a list grid stops here: cell requests and WM_ORDEN are handled, and
// all other messages return 1 without reaching venCON.
std::intptr_t venFICHA::mensaje(Cmensaje& m)
{
    if (Clista_ficha* l = m.id ? lista_de(m.id) : nullptr) {
        if (m.mensaje == WM_COMMAND && palabra_alta(m.wparam) == VCAM_CELDA && m.lparam) {
            Ccelda& c = *reinterpret_cast<Ccelda*>(m.lparam);
            // Cell keys follow the grid id: column j of grid g has key g+1+j. For example, key
            // 2102 in grid 2100 is column 1, the summary.
            const int k = c.clave - l->rejilla - 1;
            // Returns 1, with no text, for a row or column outside the list.
            if (c.fila < 0 || c.fila >= static_cast<std::int32_t>(l->ides.size()) || k < 0 ||
                k >= static_cast<int>(l->columnas.size()))
                return 1;
            const std::string t =
                l->columnas[static_cast<size_t>(k)](l->ides[static_cast<size_t>(c.fila)]);
            (void)c.valor.pon_texto(t.c_str());
            return 0;
        }
        // A list activation makes the selected row's id the current concept. For the consumption
        // grid the ids are indices, so venTAR::mensaje handles that grid before this code runs.
        if (m.mensaje == WM_ORDEN) {
            const std::int32_t f = lista_actual(l->rejilla);
            if (f >= 0 && f < static_cast<std::int32_t>(l->ides.size()))
                (void)cambia_concepto(l->ides[static_cast<size_t>(f)], true, true);
            return 0;
        }
        return 1;
    }
    return venCON::mensaje(m);
}

// ---------------------------------------------------------------------------------------
// venTAR

venTAR::venTAR(venDOC& ventana) : venFICHA(ventana, 12, AYUDA_TAR)
{
    // Each initializer is grid id, tab id, ids and columns. The grid and tab ids must match those
    // written by construye.
    m_dependientes = {2100, 902, {}, {}};
    m_dependencias = {2200, 902, {}, {}};
    m_actividad = {400, 904, {}, {}};
    m_unidad = {500, 905, {}, {}};
    m_consumo = {800, 908, {}, {}};
    // The consumption list is registered too, so the base answers its cells, although its rows are
    // indices into m_consumos.
    listas_ficha = {&m_dependientes, &m_dependencias, &m_actividad, &m_unidad, &m_consumo};
    Cpresupuesto& doc = documento();
    // All four concept lists start with code and summary. The activity and unit lists also show
    // ini, fin and pes from the tar table. A failed read gives an empty cell, a zero date gives an
    // empty cell, and pes shows with 2 decimals.
    for (Clista_ficha* l : {&m_dependientes, &m_dependencias, &m_actividad, &m_unidad}) {
        columnas_concepto(*l);
        if (l == &m_actividad || l == &m_unidad)
            for (const char* campo : {"ini", "fin", "pes"})
                l->columnas.push_back([&doc, campo](std::int32_t i) {
                    Cdato d;
                    if (doc.tabla("tar")->lee_valor(campo, i, d) != 0)
                        return std::string();
                    if (std::strcmp(campo, "pes") == 0)
                        return real_ficha(d.real(), 2);
                    return d.entero() ? std::string(fecha_texto(d.entero())) : std::string();
                });
    }
    // Consumption rows: the index into the consumption list.
    auto recurso = [this](std::int32_t i) { return m_consumos[static_cast<size_t>(i)].recurso; };
    // The column functions follow the grid 800 headers in order: Tipo, Código, Ud, Recurso,
    // Cantidad, Precio, Importe. Each reads m_consumos by row index, so they are valid only while
    // ides and m_consumos are rebuilt together, as refresca_listas does.
    m_consumo.columnas = {
        [this, recurso](std::int32_t i) {
            const char* t =
                documento().tipos().resumen(documento().conceptos().tip(recurso(i)),
                                            documento().conceptos().cla(recurso(i)), false);
            return std::string(t ? t : "");
        },
        [this, recurso](std::int32_t i) {
            const char* c = documento().conceptos().texto_clave1(recurso(i));
            return std::string(c ? c : "");
        },
        [this, recurso](std::int32_t i) {
            Cdato d;
            (void)documento().conceptos().valor_calculado(recurso(i), "_uni", d);
            return std::string(d.texto() ? d.texto() : "");
        },
        [this, recurso](std::int32_t i) {
            const char* r = documento().conceptos().res(recurso(i));
            return std::string(r ? r : "");
        },
        [this](std::int32_t i) {
            return real_ficha(m_consumos[static_cast<size_t>(i)].cantidad,
                              documento().ajustes().decr);
        },
        [this, recurso](std::int32_t i) {
            return real_ficha(documento().conceptos().pre(recurso(i)), documento().ajustes().decp);
        },
        [this, recurso](std::int32_t i) {
            // Importe is quantity times price, rounded to the effective decimals. For example, 2.5
            // × 10.333 = 25.8325 becomes "25.83" with 2 decimals.
            const int dec = documento().ajustes().deci_efectivo();
            return real_ficha(redondea(m_consumos[static_cast<size_t>(i)].cantidad *
                                           documento().conceptos().pre(recurso(i)),
                                       dec),
                              dec);
        }};
}

// The layout is the outer container 900 with a general tab 901: type summary, fields rcc, pes, ini
// and fin, the associate button 110, and inner container 910 with the description. After it come
// tabs 902, 904, 905 and 908, with the grids the constructor registered. It returns 1 when crea
// fails, and construye_ficha then drops the window.
int venTAR::construye(const char* opciones)
{
    Cpresupuesto& doc = documento();
    std::string l = "1  900:TNmt1,,,:n\n";
    l += formatea("900  901:TV,'%s'\n", doc.tipos().resumen(12, 0, false));
    for (const char* c : {"rcc", "pes", "ini", "fin"})
        l += formatea("901,T,,,:0  CAMPO(%s)\n", c);
    l += formatea("901,T,,,:0  110:B,'%s'\n", LEN("Asociar actividad actual a la tarea"));
    l += "901  910:TNmt1,,,:m\n";
    l += formatea("910  CAM(con.tex):EM,'%s'\n", LEN("&Descripción"));
    cabecera_concepto(l);
    l += formatea("900  902:TV,'%s'\n", LEN("Precedencias"));
    l += rejilla(902, 2100, LEN("Tareas dependientes de la actual"),
                 {{LEN("Código"), 3}, {LEN("Resumen"), 8}});
    l += rejilla(902, 2200, LEN("Tareas de las que depende la actual"),
                 {{LEN("Código"), 3}, {LEN("Resumen"), 8}});
    // The five columns shared by grids 400 and 500. They match the code, summary, ini, fin and pes
    // functions given to m_actividad and m_unidad.
    const std::vector<std::pair<const char*, int>> columnas_tarea = {{LEN("Código"), 3},
                                                                     {LEN("Resumen"), 8},
                                                                     {LEN("Inicio"), 3},
                                                                     {LEN("Fin"), 3},
                                                                     {LEN("Peso"), -2}};
    l += formatea("900  904:TV,'%s'\n", LEN("De la misma actividad"));
    l += rejilla(904, 400, LEN("Tareas de la misma actividad"), columnas_tarea);
    l += formatea("904,T,,,:0  490:B,'%s'\n", LEN("Dividir la tarea en varias..."));
    l += formatea("900  905:TV,'%s'\n", LEN("De la misma unidad de obra"));
    l += rejilla(905, 500, LEN("Tareas de la misma unidad de obra"), columnas_tarea);
    l += formatea("900  908:TV,'%s'\n", LEN("Consumos previstos"));
    l += rejilla(908, 800, LEN("Consumos previstos en la tarea actual"),
                 {{LEN("Tipo"), 2},
                  {LEN("Código"), 3},
                  {LEN("Ud"), 1},
                  {LEN("Recurso"), 8},
                  {LEN("Cantidad"), -3},
                  {LEN("Precio"), -3},
                  {LEN("Importe"), -3}});
    if (crea(l) != 0)
        return 1;
    (void)notifica(1, 0);
    muestra_amplia(opciones);
    return 0;
}

void venTAR::refresca_listas()
{
    // Only the visible tab's list is refilled. The others refill when their tab becomes visible.
    const std::int32_t pagina = contenedor_valor(900);
    Cpresupuesto& doc = documento();
    const std::int32_t t = concepto();
    // rcc is the task's decomposition line. It stays 0 when no task is current or the read fails.
    Cdato rcc;
    if (t > 0)
        (void)doc.tabla("tar")->lee_valor("rcc", t, rcc);
    if (pagina == 902) {
        (void)rellena(m_dependientes, "select des from tarpre where com=%d order by pos");
        (void)rellena(m_dependencias, "select com from tarpre where des=%d order by pos");
    } else if (pagina == 904) {
        (void)rellena(m_actividad,
                      formatea("select ide from tar where rcc=%d order by ini,fin", rcc.entero()));
    } else if (pagina == 905) {
        // Finds the unit of the task's line, then the tasks on any line of that unit. For example,
        // rcc 14 with des 300 lists the tasks of every rcc line whose des is 300. With no rcc the
        // unit is 0.
        const std::int32_t unidad =
            rcc.entero()
                ? entero_sql(doc, formatea("select des from rcc where ide=%d", rcc.entero()))
                : 0;
        (void)rellena(m_unidad, formatea("select ide from tar where rcc in (select ide from rcc "
                                         "where des=%d) order by ini,fin",
                                         unidad));
    } else if (pagina == 908) {
        // The error is shown but the grid is still built from whatever m_consumos holds. The row
        // ids are the indices 0 to n-1, and the first row is always selected.
        if (consumos_tarea(doc, t, m_consumos) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        m_consumo.ides.clear();
        for (size_t i = 0; i < m_consumos.size(); ++i)
            m_consumo.ides.push_back(static_cast<std::int32_t>(i));
        const std::int32_t n = static_cast<std::int32_t>(m_consumo.ides.size());
        (void)lista_pon_numero(800, n, n ? 0 : -1, 1);
        (void)repinta_hijo(800, 1);
    }
}

std::intptr_t venTAR::mensaje(Cmensaje& m)
{
    // Opening a consumption row makes its resource the current concept, looked up through the
    // index.
    if (m.mensaje == WM_ORDEN && m.id == 800) {
        const std::int32_t f = lista_actual(800);
        if (f >= 0 && f < static_cast<std::int32_t>(m_consumos.size()))
            (void)cambia_concepto(m_consumos[static_cast<size_t>(f)].recurso, true, true);
        return 0;
    }
    // Links the owner window's current relation to the task. The window refreshes with 1111 even
    // when linking fails.
    if (m.mensaje == WM_ORDEN && m.id == 110) {
        if (asocia_actividad_tarea(documento(), concepto(), ventana().relacion_actual()) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        (void)notifica(1111, 0);
        return 0;
    }
    // Once the split succeeds, the owner's CUA panel is told to refresh when the owner is a budget
    // window. The task window refreshes either way.
    if (m.mensaje == WM_ORDEN && m.id == 490) {
        if (concepto() > 0 && dialogo_divide_tarea(*this, concepto()) == 0) {
            if (auto* pre = dynamic_cast<venPRE*>(&ventana()))
                if (Cventana* c = pre->panel_pre(Cpanel_pre::CUA))
                    (void)c->notifica(1, 0);
        }
        (void)notifica(1111, 0);
        return 0;
    }
    return venFICHA::mensaje(m);
}

// A modal dialog. Its widgets are parented to d, and its object names run 110 (parts), 120 (days),
// 200/210/220 (distribution) and 230 (manual text). Returns 0 when accepted and 1 when cancelled.
// The OK handler captures locals by reference, which holds because exec runs inside this scope.
int dialogo_divide_tarea(venCON& ventana, std::int32_t tarea)
{
    QDialog d(widget_ventana(ventana.m_hwnd));
    d.setObjectName("pantabtardiv");
    d.setWindowTitle(qficha(LEN("Divide una tarea en varias")));
    auto* capa = new QVBoxLayout(&d);
    capa->addWidget(new QLabel(qficha(LEN("Dividir una tarea en varias")), &d));
    auto* forma = new QFormLayout;
    auto* partes = new QLineEdit("2", &d);
    partes->setObjectName("110");
    auto* dias = new QLineEdit("0", &d);
    dias->setObjectName("120");
    forma->addRow(qficha(LEN("Número de divisiones")), partes);
    forma->addRow(qficha(LEN("Número de días entre divisiones")), dias);
    capa->addLayout(forma);
    auto* grupo = new QButtonGroup(&d);
    const char* textos[] = {"Distribución uniforme", "Distribución Gauss", "Distribución manual"};
    // Button ids 0, 1 and 2 map to uniform, Gauss and manual in the OK handler. Uniform starts
    // checked.
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(qficha(LEN(textos[i])), &d);
        r->setObjectName(QString::number(200 + 10 * i));
        r->setChecked(i == 0);
        grupo->addButton(r, i);
        capa->addWidget(r);
    }
    auto* manual = new QLineEdit(&d);
    manual->setObjectName("230");
    auto* fm = new QFormLayout;
    fm->addRow(qficha(LEN("Distribución manual")), manual);
    capa->addLayout(fm);
    auto* botones = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, &d);
    capa->addWidget(botones);
    QObject::connect(botones, &QDialogButtonBox::helpRequested, &d,
                     [] { muestra_ayuda(AYUDA_TAR); });
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, [&] {
        const int k = grupo->checkedId();
        const Creparto r = k == 2   ? Creparto::manual
                           : k == 1 ? Creparto::gauss
                                    : Creparto::uniforme;
        const std::string texto = de_utf8(manual->text().toStdString());
        // Parts and days are read as reals and rounded, so "2.6" parts becomes 3. On failure the
        // error is shown and the dialog stays open. Only a successful split accepts it.
        if (divide_tarea(
                ventana.documento(), tarea,
                static_cast<int>(std::lround(texto_a_real(partes->text().toLatin1().constData()))),
                static_cast<int>(std::lround(texto_a_real(dias->text().toLatin1().constData()))), r,
                texto.c_str()) != 0) {
            (void)ventana.dialogo_error_cad(Cadena(ultimo_error));
            return;
        }
        d.accept();
    });
    return d.exec() == QDialog::Accepted ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
// venTUR

venTUR::venTUR(venDOC& ventana) : venFICHA(ventana, 41, "cubrel/protur.htm")
{
    // Person grid 2300 sits on tab 903 and equipment grid 2400 on tab 904. Their ids are concept
    // ids taken from contur.
    m_personas = {2300, 903, {}, {}};
    m_equipos = {2400, 904, {}, {}};
    listas_ficha = {&m_personas, &m_equipos};
    for (Clista_ficha* l : {&m_personas, &m_equipos}) {
        Cpresupuesto& doc = documento();
        columnas_concepto(*l);
        // Each drawn cell runs a query for the contur row that joins person or equipment i to the
        // current shift.
        l->columnas.push_back([&doc, this](std::int32_t i) {
            return std::string(fecha_texto(entero_sql(
                doc, formatea("select ini from contur where con=%d and tur=%d", i, concepto()))));
        });
        l->columnas.push_back([&doc, this](std::int32_t i) {
            return std::string(fecha_texto(entero_sql(
                doc, formatea("select fin from contur where con=%d and tur=%d", i, concepto()))));
        });
    }
    // One stored text line per DIAS_TURNO row, kept in step with the tur.hor field.
    m_lineas.assign(8, "");
}

venTUR::~venTUR()
{
    // Holiday edits not yet saved are written before the window goes away.
    guarda_festivos_cambiados();
}

int venTUR::construye(const char* opciones)
{
    Cpresupuesto& doc = documento();
    std::string l = "1  900:TNmt1,,,:n\n";
    l += formatea("900  901:TV,'%s'\n", doc.tipos().resumen(41, 0, false));
    l += "901,T,,,:0  CAMPO(con.cod)\n";
    l += "901,T,,,:0  CAMPO(con.res)\n";
    l += "901,T,,,:m  CAMPO(con.tex)\n";
    l += formatea("900  902:TV,'%s'\n", LEN("Horario"));
    l += formatea("902,T,,,:0  S,'%s'\n", LEN("Horas y horario para cada día"));
    l += formatea("902,T,,,:0  S,'%s'\n",
                  LEN("Horario en formato: h:m-h:m[;h:m-h:m} (el horario es opcional)"));
    // Each row has an hours edit with id 200+10d and a schedule edit with id 201+10d. For example,
    // Viernes (d=4) uses 240 and 241.
    for (int d = 0; d < 8; ++d)
        l += formatea("902,TH  S,'%s',:12x %d:E,,:8x %d:E\n", LEN(DIAS_TURNO[d]), 200 + 10 * d,
                      201 + 10 * d);
    l += "902 N,,,-1\n";
    const std::vector<std::pair<const char*, int>> columnas = {
        {LEN("Código"), 3}, {LEN("Resumen"), 8}, {LEN("Inicio"), 3}, {LEN("Fin"), 3}};
    l += formatea("900  903:TV,'%s'\n", LEN("Personas"));
    l += rejilla(903, 2300, LEN("Personas con este turno"), columnas);
    l += formatea("900  904:TV,'%s'\n", LEN("Equipos"));
    l += rejilla(904, 2400, LEN("Equipos con este turno"), columnas);
    l += formatea("900  905:TV,'%s'\n", LEN("Festivos"));
    // The holiday grid's date and comment columns take keys 501 and 502, which mensaje relies on.
    l += rejilla(905, 500, LEN("Lista de festivos para todos los turnos:"),
                 {{LEN("Fecha"), 3}, {LEN("Comentario"), 8}});
    if (crea(l) != 0)
        return 1;
    (void)notifica(1, 0);
    muestra_amplia(opciones);
    return 0;
}

void venTUR::guarda_festivos_cambiados()
{
    // The flag is cleared before saving, so a failed save is not retried on every refresh. The
    // error shows only while the window exists, since the destructor may run without one.
    if (!m_festivos_cambiados)
        return;
    m_festivos_cambiados = false;
    if (guarda_festivos(documento()) != 0 && m_hwnd)
        (void)dialogo_error_cad(Cadena(ultimo_error));
}

void venTUR::refresca_listas()
{
    // Pending holiday edits are saved before any tab is refilled, so tab 905 reloads what was just
    // written.
    guarda_festivos_cambiados();
    const std::int32_t pagina = contenedor_valor(900);
    Cpresupuesto& doc = documento();
    if (pagina == 902) {
        Cdato h;
        if (concepto() > 0)
            (void)doc.tabla("tur")->lee_valor("hor", concepto(), h);
        // The hor field holds up to eight newline-separated lines, one per row. The loop condition
        // lets an empty field still yield one empty line, and missing lines stay empty. For
        // example, "a\nb" fills rows 0 and 1.
        const std::string t = h.texto() ? h.texto() : "";
        m_lineas.assign(8, "");
        size_t i = 0;
        for (int d = 0; d < 8 && i <= t.size(); ++d) {
            size_t f = t.find('\n', i);
            if (f == std::string::npos)
                f = t.size();
            m_lineas[static_cast<size_t>(d)] = t.substr(i, f - i);
            i = f + 1;
        }
        for (int d = 0; d < 8; ++d) {
            const std::string& linea = m_lineas[static_cast<size_t>(d)];
            // The hours are the line's leading number as read by atof. For example, a line
            // starting "7.5" shows "7.5" in the hours edit, and zero shows as empty.
            const double x = std::atof(linea.c_str());
            (void)pon_texto_id(200 + 10 * d, std::fabs(x) < 0.00001 ? "" : formatea("%.15g", x));
            (void)pon_texto_id(201 + 10 * d, horario_linea(linea).c_str());
        }
    } else if (pagina == 903) {
        (void)rellena(m_personas, "select con from contur where tur=%d and con in (select ide "
                                  "from per) order by pos");
    } else if (pagina == 904) {
        (void)rellena(m_equipos, "select con from contur where tur=%d and con in (select ide "
                                 "from equ) order by pos");
    } else if (pagina == 905) {
        (void)carga_festivos(doc);
        const std::int32_t n = static_cast<std::int32_t>(doc.festivos().lista.size());
        (void)vcam_pon_modo(500, doc.modo_edicion ? 1 : 0);
        (void)lista_pon_numero(500, n, n ? 0 : -1, 1);
        (void)repinta_hijo(500, 1);
    }
}

// Edits day row `d`, 0 to 7, of the current shift. It does nothing and returns 0 when the row is
// out of range or no shift is current. The eight lines are rejoined with newlines and written to
// tur.hor. Returns the result of that write.
int venTUR::escribe_dia(int d, bool horario, const char* texto)
{
    if (d < 0 || d > 7 || concepto() <= 0)
        return 0;
    std::string& linea = m_lineas[static_cast<size_t>(d)];
    // A plain hours edit keeps the row's existing schedule and only replaces the hours.
    if (!horario) {
        const double h = texto_a_real(texto ? texto : "");
        linea = linea_turno(h, horario_linea(linea));
        (void)pon_texto_id(200 + 10 * d, std::fabs(h) < 0.00001 ? "" : formatea("%.15g", h));
    } else {
        std::string r;
        // A schedule edit gives both the hours it adds up to and the schedule text r, and both
        // edits show the result.
        const double h = horas_horario(texto, r);
        linea = linea_turno(h, r);
        (void)pon_texto_id(200 + 10 * d, std::fabs(h) < 0.00001 ? "" : formatea("%.15g", h));
        (void)pon_texto_id(201 + 10 * d, r.c_str());
    }
    std::string hor;
    for (int k = 0; k < 8; ++k)
        hor += (k ? "\n" : "") + m_lineas[static_cast<size_t>(k)];
    Cdato v = Cdato::Cdato_texto(hor.c_str());
    return documento().tabla("tur")->modifica_campo(concepto(), "hor", v, nullptr);
}

int venTUR::copia_festivos_paralelo()
{
    // Copying needs the parallel document open and in edit mode, its shift window open, and the
    // same tab showing there. Each failing check returns the recorded error.
    venDOC* otra = ventana().paralela();
    if (!otra || !otra->documento().abierto)
        return error_mensaje("%s", LEN("No está abierto el archivo paralelo"));
    Cpresupuesto& destino = otra->documento();
    if (!destino.modo_edicion)
        return error_mensaje("%s", LEN("El archivo paralelo no está en edición"));
    auto* tur = dynamic_cast<venTUR*>(destino.tipos().ventana(41));
    if (!tur || !tur->m_hwnd)
        return error_mensaje("%s", LEN("No está abierta la ventana paralela"));
    if (tur->contenedor_valor(900) != contenedor_valor(900))
        return error_mensaje("%s", LEN("No está abierta la pestaña paralela"));
    // Pending edits are saved and the list reloaded from the document, so the copy holds what is
    // stored.
    guarda_festivos_cambiados();
    if (const int e = carga_festivos(documento()))
        return e;
    Clista_festivos copia = documento().festivos();
    if (const int e = graba_festivos(copia, destino))
        return e;
    // The destination's loaded list is emptied before its window is asked to refresh, where tab
    // 905 loads the holidays again.
    destino.festivos() = {};
    (void)tur->notifica(1111, 0);
    return 0;
}

int venTUR::cambio(Cmensaje& m)
{
    // Day edit ids run 200 to 271 and end in 0 (hours) or 1 (schedule). For example, 241 is row
    // (241-200)/10 = 4, a schedule edit. The text comes from the message, or else from the
    // control.
    if (m.id >= 200 && m.id <= 271 && (m.id % 10 == 0 || m.id % 10 == 1)) {
        const char* t = m.lparam ? reinterpret_cast<const char*>(m.lparam) : texto_id(m.id);
        if (escribe_dia((m.id - 200) / 10, m.id % 10 == 1, t) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    }
    return venFICHA::cambio(m);
}

std::intptr_t venTUR::mensaje(Cmensaje& m)
{
    if (m.id == 500 && m.mensaje == WM_COMMAND) {
        Cpresupuesto& doc = documento();
        auto& l = doc.festivos().lista;
        const int codigo = palabra_alta(m.wparam);
        // Date cells show "ERROR" for a negative date and nothing for 0. Any key other than 501
        // shows the comment.
        if (codigo == VCAM_CELDA && m.lparam) {
            Ccelda& c = *reinterpret_cast<Ccelda*>(m.lparam);
            if (c.fila < 0 || c.fila >= static_cast<std::int32_t>(l.size()))
                return 1;
            const Cfestivo& f = l[static_cast<size_t>(c.fila)];
            if (c.clave == 501)
                (void)c.valor.pon_texto(f.fecha < 0    ? "ERROR"
                                        : f.fecha == 0 ? ""
                                                       : fecha_texto(f.fecha));
            else
                (void)c.valor.pon_texto(f.comentario.c_str());
            return 0;
        }
        if (codigo == VCAM_CAMBIO && m.lparam) {
            const Ccambio_celda& c = *reinterpret_cast<Ccambio_celda*>(m.lparam);
            // Changes are refused outside edit mode.
            if (!doc.modo_edicion)
                return 1;
            // An insert is checked before the row bounds and clamps its position: row -1 inserts
            // at 0, and a row past the end appends.
            if (c.columna == VCAM_INSERTA)
                l.insert(l.begin() +
                             std::min<size_t>(static_cast<size_t>(std::max(0, c.fila)), l.size()),
                         Cfestivo{});
            else if (c.fila < 0 || c.fila >= static_cast<std::int32_t>(l.size()))
                return 1;
            else if (c.columna == VCAM_ELIMINA)
                l.erase(l.begin() + c.fila);
            else if (c.columna == 501)
                l[static_cast<size_t>(c.fila)].fecha = lee_fecha(c.texto);
            else if (c.columna == 502)
                l[static_cast<size_t>(c.fila)].comentario = c.texto ? c.texto : "";
            else
                return 1;
            m_festivos_cambiados = true;
            const std::int32_t n = static_cast<std::int32_t>(l.size());
            (void)lista_pon_numero(500, n, std::min(std::max(0, c.fila), n - 1), 1);
            (void)repinta_hijo(500, 1);
            return 0;
        }
        return 1;
    }
    // Closing saves the holidays but still goes on to the base handling.
    if (m.mensaje == WM_CLOSE)
        guarda_festivos_cambiados();
    // The copy-to-parallel command acts only while the holiday tab is showing.
    if (m.mensaje == WM_ORDEN && m.id == 1005 && contenedor_valor(900) == 905) {
        if (copia_festivos_paralelo() != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    }
    return venFICHA::mensaje(m);
}

// ---------------------------------------------------------------------------------------
// venPER

venPER::venPER(venDOC& ventana, bool equipos)
    : venFICHA(ventana, equipos ? 25 : 20, equipos ? "cubrel/proequ.htm" : "cubrel/proper.htm"),
      m_equipos(equipos), m_mes(fecha_trabajo() / 100 * 100 + 1)
{
    m_turnos = {2200, 902, {}, {}};
    m_partes = {2300, 903, {}, {}};
    listas_ficha = {&m_turnos, &m_partes};
    Cpresupuesto& doc = documento();
    // Builds a column that reads one field of table row i. Dates show empty when zero, and a
    // failed read gives an empty cell.
    auto campo = [&doc](const char* tabla, const char* c, bool fecha) {
        return [&doc, tabla, c, fecha](std::int32_t i) {
            Cdato d;
            if (doc.tabla(tabla)->lee_valor(c, i, d) != 0)
                return std::string();
            if (fecha)
                return d.entero() ? std::string(fecha_texto(d.entero())) : std::string();
            return std::string(d.texto() ? d.texto() : "");
        };
    };
    // Shift rows are contur ids. The first column shows the shift code, looked up through
    // contur.tur.
    m_turnos.columnas = {[&doc](std::int32_t i) {
                             const char* c = doc.conceptos().texto_clave1(entero_sql(
                                 doc, formatea("select tur from contur where ide=%d", i)));
                             return std::string(c ? c : "");
                         },
                         campo("contur", "ini", true), campo("contur", "fin", true),
                         campo("contur", "com", false)};
    // Work report rows are doclin ids, shown as the code of the line's document and its quantity
    // with 2 decimals.
    m_partes.columnas = {[&doc](std::int32_t i) {
                             const char* c = doc.conceptos().texto_clave1(entero_sql(
                                 doc, formatea("select com from doclin where ide=%d", i)));
                             return std::string(c ? c : "");
                         },
                         [&doc](std::int32_t i) {
                             return real_ficha(consulta_valorf(doc,
                                                               "select can from doclin where "
                                                               "ide=%d",
                                                               i)
                                                   .real(),
                                               2);
                         }};
}

int venPER::construye(const char* opciones)
{
    Cpresupuesto& doc = documento();
    const std::int32_t tipo = m_equipos ? 25 : 20;
    std::string l = "1  900:TNmt1,,,:n\n";
    l += formatea("900  901:TV,'%s'\n", doc.tipos().resumen(tipo, 0, false));
    // Equipment and people get different field sets. Both end with the concept price.
    const std::vector<const char*> campos =
        m_equipos
            ? std::vector<const char*>{"rec",    "adqide", "prcide", "prvide",
                                       "maride", "mod",    "ser",    "con.pre"}
            : std::vector<const char*>{"rec", "dni", "dir", "dirloc", "dirpro", "tel", "con.pre"};
    for (const char* c : campos)
        l += formatea("901,T,,,:0  CAMPO(%s)\n", c);
    l += "901  910:TNmt1,,,:m\n";
    l += formatea("910  CAM(con.tex):EM,'%s'\n", LEN("&Descripción"));
    cabecera_concepto(l);
    l += formatea("900  902:TV,'%s'\n", LEN("Turnos"));
    l += rejilla(902, 2200, m_equipos ? LEN("Turnos del equipo") : LEN("Turnos de la persona"),
                 {{LEN("Turno"), 3}, {LEN("Inicio"), 3}, {LEN("Fin"), 3}, {LEN("Comentario"), 6}});
    l += formatea("900  903:TV,'%s'\n", LEN("Partes de trabajo"));
    l += rejilla(903, 2300,
                 m_equipos ? LEN("Partes de trabajo que incluyen al equipo")
                           : LEN("Partes de trabajo que incluyen a la persona"),
                 {{LEN("Parte"), 4}, {LEN("Cantidad"), -2}});
    l += formatea("900  905:TV,'%s'\n", LEN("Disponibilidad"));
    // The previous and next buttons 1008 and 1009 sit around label 580, which refresca_listas
    // fills with the month name.
    l += formatea("905,TH  1008:B,:'%s':'%s' 580:Sl2,,:m 1009:B,:'%s':'%s'\n",
                  "\xA1\xA1"
                  "00001616BAR2",
                  LEN("Anterior"),
                  "\xA1\xA1"
                  "01001616BAR2",
                  LEN("Siguiente"));
    // The calendar grid 500 has seven columns with keys 501 to 507, which mensaje turns back into
    // weekday positions.
    l += "905  500:VCAMf1,,,:n::6z\n500 ";
    for (int d = 0; d < 7; ++d)
        l += formatea(" '%s',2", LEN(DIAS_TURNO[d]));
    l += "\n";
    if (crea(l) != 0)
        return 1;
    (void)notifica(1, 0);
    muestra_amplia(opciones);
    return 0;
}

void venPER::refresca_listas()
{
    const std::int32_t pagina = contenedor_valor(900);
    Cpresupuesto& doc = documento();
    // Shift assignments of the person or equipment, in stored order.
    if (pagina == 902)
        (void)rellena(m_turnos, "select ide from contur where con=%d order by pos");
    else if (pagina == 903)
        (void)rellena(m_partes, "select doclin.ide from doclin,con where poe=%d and "
                                "com=con.ide order by con.fec desc");
    else if (pagina == 905) {
        (void)pon_texto_id(580, fecha_texto(m_mes, "mmmm' de 'aaaa"));
        // The first weekday of the month sets the calendar offset. m_tipos and m_horas hold one
        // entry per day for up to 31 days, and hours are zeroed when no concept is current.
        m_semana = dia_semana(m_mes);
        tipos_dia_mes(doc, m_mes, m_tipos);
        if (concepto() > 0) {
            if (disponibilidad_mes(doc, m_equipos ? "equ" : "per", concepto(), m_mes, m_horas,
                                   m_tipos) != 0)
                (void)dialogo_error_cad(Cadena(ultimo_error));
        } else
            std::fill(m_horas, m_horas + 31, 0.0);
        (void)lista_pon_numero(500, 6, -1, 1);
        (void)repinta_hijo(500, 1);
    }
}

int venPER::cambio(Cmensaje& m)
{
    // A bare number typed as DNI is stored with its check letter.
    if (!m_equipos && m.lparam) {
        // The edited control is matched to its form route, and normalising applies only when the
        // route's last field is named "dni".
        const int i = formulario().busca(m.id);
        if (i >= 0 && formulario().rutas[static_cast<size_t>(i)].ultimo &&
            std::strcmp(formulario().rutas[static_cast<size_t>(i)].ultimo->nombre, "dni") == 0) {
            const char* n = normaliza_nif(reinterpret_cast<const char*>(m.lparam));
            if (n) {
                // The normalised text is copied into t, which lives until the base cambio returns,
                // so the forwarded message can point at it. When normaliza_nif returns null, the
                // typed text goes through unchanged.
                const std::string t = n;
                (void)pon_texto_id(m.id, t.c_str());
                Cmensaje r(m.hwnd, m.mensaje, m.wparam, reinterpret_cast<std::intptr_t>(t.c_str()),
                           m.id);
                return venFICHA::cambio(r);
            }
        }
    }
    return venFICHA::cambio(m);
}

std::intptr_t venPER::mensaje(Cmensaje& m)
{
    if (m.id == 500 && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        // Cell changes are accepted and ignored, so the calendar is read-only.
        if (codigo != VCAM_CELDA || !m.lparam)
            return codigo == VCAM_CAMBIO ? 0 : 1;
        Ccelda& c = *reinterpret_cast<Ccelda*>(m.lparam);
        // The key gives a 1-based column. For example, with m_semana 2, row 0 key 503 is day 1,
        // and row 1 key 501 is day 6.
        const int dia = c.fila * 7 + (c.clave - 500) - m_semana;
        // Cells before day 1, after day 31, or for days the month lacks stay blank.
        if (dia < 1 || dia > 31 || m_tipos[dia - 1] == DIA_NINGUNO)
            return 0;
        const char k = m_tipos[dia - 1];
        const double h = m_horas[dia - 1];
        // Sundays and holidays get a distinct text colour.
        c.color_texto = k == DIA_DOMINGO || k == DIA_FESTIVO ? 0x0000FF : 0;
        // Shows the day alone, or the day with its hours. For example, day 3 with 7.5 hours shows
        // "3   7.5 h".
        const std::string t =
            std::fabs(h) < 0.00001 ? std::to_string(dia) : formatea("%d   %.15g h", dia, h);
        (void)c.valor.pon_texto(t.c_str());
        c.alineacion = 1;
        return 0;
    }
    if (m.mensaje == WM_ORDEN && (m.id == 1008 || m.id == 1009)) {
        // 1008 steps back one month and 1009 forward one, then the lists refill at once.
        m_mes = suma_fecha(m_mes, 0, m.id == 1008 ? -1 : 1, 0);
        refresca_listas();
        return 0;
    }
    return venFICHA::mensaje(m);
}

// ---------------------------------------------------------------------------------------
// venVAR

venVAR::venVAR(venDOC& ventana, bool unidad)
    : venFICHA(ventana, 2, "cubrel/provar.htm"), m_unidad(unidad)
{
    Cpresupuesto& doc = documento();
    // In unit mode the four lists use grids 300, 600, 400 and 500 on tabs 903, 906, 904 and 905.
    // Otherwise the two lists use 2200 on 902 and 2300 on 903.
    if (unidad) {
        m_descomposicion = {300, 903, {}, {}};
        m_padres = {600, 906, {}, {}};
        m_tareas = {400, 904, {}, {}};
        m_documentos = {500, 905, {}, {}};
    } else {
        m_padres = {2200, 902, {}, {}};
        m_descomposicion = {2300, 903, {}, {}};
    }
    listas_ficha = {&m_descomposicion, &m_padres};
    if (unidad) {
        listas_ficha.push_back(&m_tareas);
        listas_ficha.push_back(&m_documentos);
    }
    // Shows the concept code that the relation row i points to through `campo`.
    auto lado = [&doc](const char* tabla, const char* campo) {
        return [&doc, tabla, campo](std::int32_t i) {
            const char* c = doc.conceptos().texto_clave1(
                entero_sql(doc, formatea("select %s from %s where ide=%d", campo, tabla, i)));
            return std::string(c ? c : "");
        };
    };
    // Shows the relation row's can field with the document's quantity decimals.
    auto cantidad = [&doc](const char* tabla) {
        return [&doc, tabla](std::int32_t i) {
            return real_ficha(
                consulta_valorf(doc, "select can from %s where ide=%d", tabla, i).real(),
                doc.ajustes().decr);
        };
    };
    // Down the decomposition the column shows the child (des); up to parents it shows the
    // composite (com).
    m_descomposicion.columnas = {lado("rcc", "des"), cantidad("rcc")};
    m_padres.columnas = {lado("rcc", "com"), cantidad("rcc")};
    columnas_concepto(m_tareas);
    for (const char* campo : {"ini", "fin"})
        m_tareas.columnas.push_back([&doc, campo](std::int32_t i) {
            const std::int32_t f =
                entero_sql(doc, formatea("select %s from tar where ide=%d", campo, i));
            return f ? std::string(fecha_texto(f)) : std::string();
        });
    m_tareas.columnas.push_back([&doc](std::int32_t i) {
        return real_ficha(consulta_valorf(doc, "select pes from tar where ide=%d", i).real(), 2);
    });
    m_documentos.columnas = {lado("doclin", "com"), cantidad("doclin")};
}

int venVAR::construye(const char* opciones)
{
    Cpresupuesto& doc = documento();
    std::string l = "1  900:TNmt1,,,:n\n";
    l += formatea("900  901:TV,'%s'\n", doc.tipos().resumen(2, 0, false));
    // Unit mode adds the cec field with label control 110. notifica sets that label's text from
    // the concept class.
    if (m_unidad)
        l += "901,110:T,,,:0  CAMPO(cec,112)\n";
    l += "901,T,,,:0  CAMPO(cat)\n";
    l += "901  910:TNmt1,,,:m\n";
    l += formatea("910  CAM(con.tex):EM,'%s'\n", LEN("&Descripción"));
    cabecera_concepto(l);
    if (m_unidad) {
        l += formatea("910  903:TV,'%s'\n", LEN("Descomposición"));
        l += rejilla(903, 300, LEN("Relaciones Inferiores"),
                     {{LEN("Código"), 4}, {LEN("Cantidad"), -2}});
        l += formatea("910  906:TV,'%s'\n", LEN("Padres"));
        l += rejilla(906, 600, LEN("Líneas de descomposición donde se incluye el recurso actual"),
                     {{LEN("Código"), 4}, {LEN("Rendimiento"), -2}});
        l += formatea("900  904:TV,'%s'\n", LEN("Tareas de la unidad"));
        l += rejilla(904, 400, LEN("Tareas de la unidad de obra o auxiliar"),
                     {{LEN("Código"), 3},
                      {LEN("Resumen"), 8},
                      {LEN("Inicio"), 3},
                      {LEN("Fin"), 3},
                      {LEN("Peso"), -2}});
        l += formatea("900  905:TV,'%s'\n", LEN("Documentos"));
        l += rejilla(905, 500, LEN("Líneas de documentos donde se incluye la unidad actual"),
                     {{LEN("Documento"), 4}, {LEN("Cantidad"), -2}});
    } else {
        l += formatea("910  902:TV,'%s'\n", LEN("Composiciones"));
        l += rejilla(902, 2200, LEN("Composiciones que utilizan el concepto actual"),
                     {{LEN("Código"), 4}, {LEN("Cantidad"), -2}});
        l += formatea("910  903:TV,'%s'\n", LEN("Componentes"));
        l += rejilla(903, 2300, LEN("Componentes del concepto actual"),
                     {{LEN("Código"), 4}, {LEN("Cantidad"), -2}});
    }
    if (crea(l) != 0)
        return 1;
    (void)contenedor_pon(900, 901);
    (void)notifica(1, 1);
    muestra_amplia(opciones);
    return 0;
}

std::intptr_t venVAR::notifica(std::uintptr_t codigo, std::intptr_t valor)
{
    const std::intptr_t r = venFICHA::notifica(codigo, valor);
    if (!m_unidad || !m_hwnd)
        return r;
    // Class 1 shows one label and any other class the other. The documents tab is disabled for
    // class 2. m_clase_vista skips the update while the class is unchanged, and -1 stands for no
    // concept.
    const std::int32_t k = concepto() > 0 ? documento().conceptos().cla(concepto()) : -1;
    if (k != m_clase_vista) {
        m_clase_vista = k;
        (void)pon_texto_id(110, k == 1 ? LEN("Unidad de imputación") : LEN("Centro de producción"));
        (void)habilita_hijo(905, k == 2 ? 0 : 1);
    }
    return r;
}

void venVAR::refresca_listas()
{
    const std::int32_t pagina = contenedor_valor(900);
    const std::int32_t interior = contenedor_valor(910);
    if (m_unidad) {
        // In unit mode the inner tabs are refilled only while the outer general tab is showing.
        if (pagina == 901 && interior == 903)
            (void)rellena(m_descomposicion, "select ide from rcc where com=%d order by pos");
        if (pagina == 901 && interior == 906)
            (void)rellena(m_padres, "select rcc.ide from rcc,con where rcc.des=%d and "
                                    "con.ide=rcc.com order by con.tip, con.cla, con.cod");
        if (pagina == 904)
            (void)rellena(m_tareas, "select ide from tar where rcc in (select ide from rcc where "
                                    "des=%d) order by ini,fin");
        if (pagina == 905)
            (void)rellena(m_documentos, "select doclin.ide from doclin,con where doclin.des=%d and "
                                        "con.ide=doclin.com order by con.fec desc, con.tip, "
                                        "con.cla, con.cod desc");
        return;
    }
    // Outside unit mode only the inner container is checked, whatever outer tab is showing.
    if (interior == 902)
        (void)rellena(m_padres, "select ide from rcc where des=%d order by pos");
    if (interior == 903)
        (void)rellena(m_descomposicion, "select ide from rcc where com=%d order by pos");
}

// ---------------------------------------------------------------------------------------

namespace
{

// On a failed build the unique_ptr deletes the window and null is returned.
template <class V> venCON* construye_ficha(std::unique_ptr<V> v, const char* opciones)
{
    if (v->construye(opciones) != 0)
        return nullptr;
    return v.release(); // the window deletes it when it closes
}

} // namespace

// Opens a window for types 2, 12, 20, 25 and 41. It returns null for any other type and also when
// building fails, so the caller cannot tell these cases apart.
venCON* abre_ficha_planificacion(venDOC& ventana, std::int32_t tipo, const char* opciones)
{
    switch (tipo) {
    case 2:
        return construye_ficha(
            std::make_unique<venVAR>(ventana, dynamic_cast<venPRE*>(&ventana) != nullptr),
            opciones);
    case 12:
        return construye_ficha(std::make_unique<venTAR>(ventana), opciones);
    case 20:
    case 25:
        return construye_ficha(std::make_unique<venPER>(ventana, tipo == 25), opciones);
    case 41:
        return construye_ficha(std::make_unique<venTUR>(ventana), opciones);
    default:
        return nullptr;
    }
}
