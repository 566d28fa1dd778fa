/*
 * Runs the general-parameters window of a budget window: tabbed pages whose controls read and
 * write properties of the open project. crea builds the layout text and calls notifica(1), which
 * enables the controls according to the project's open and edit state and loads the visible page
 * through carga_pagina. Every control reports through WM_ORDEN; mensaje handles buttons itself and
 * passes the rest to cambio, which writes the value through the CAMPOS table, the decimals rows or
 * a per-id case, shows any error, asks the budget window to refresh and reloads the page. The
 * price-revision windows opened from buttons 1800, 1810 and 1820 are kept in m_revision and
 * deleted with this window.
 */
#include "app/windows/venCOE.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabmon.h"
#include "app/db/Cedicion.h"
#include "app/windows/ordenes_obra.h"
#include "app/windows/venPRE.h"
#include "app/windows/venREV.h"
#include "app/works/bloqueos.h"
#include "app/works/chequeo_med.h"
#include "app/works/clave.h"
#include "app/works/decimales.h"
#include "app/works/fases.h"
#include "app/works/propiedades.h"
#include "app/works/revision.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/csv.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/listas.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"

namespace
{

// Ids of the page container and of its pages; contenedor_valor(PAGINAS) returns the id of the
// visible page, which carga_pagina switches on.
constexpr std::int32_t PAGINAS = 900;
constexpr std::int32_t PAGINA_PROYECTO = 901;
constexpr std::int32_t PAGINA_ANTERIORES = 902;
constexpr std::int32_t PAGINA_INFORMES = 903;
constexpr std::int32_t PAGINA_COEFICIENTES = 905;
constexpr std::int32_t PAGINA_NUMERACION = 906;
constexpr std::int32_t PAGINA_SQL = 907;
constexpr std::int32_t PAGINA_DECIMALES = 909;
constexpr std::int32_t PAGINA_SEGUIMIENTO = 911;
// Currency lists of the decimals page and of the older decimals page; both go to cambia_moneda.
constexpr std::int32_t MONEDA = 2200;
constexpr std::int32_t MONEDA_ANT = 200;
// Edit controls for the significant digits of theoretical quantities ("ciscat") on the two
// decimals pages.
constexpr std::int32_t CISCAT = 2340;
constexpr std::int32_t CISCAT_ANT = 290;

// How a key is shown and read back.
enum Ctipo_campo : char {
    TEXTO = 't',       // trimmed text
    SIN_BLANCOS = 'b', // text without blanks
    ENTERO = 'i',      // integer, 0 shown empty
    REAL = 'r',        // real, 0 shown empty
    FECHA = 'f',       // date yyyymmdd
    MARCA = 'm',       // check state
};

// One plain control: its id, the page on which carga_pagina loads it, the property key it reads
// and writes, and the conversion.
struct Ccampo_coe {
    // Control id; cambio looks it up here, and the last entry with a matching id wins.
    std::int32_t id;
    std::int32_t pagina;
    const char* clave;
    Ctipo_campo tipo;
};

// The plain controls: each writes its key as it is typed or ticked.
constexpr Ccampo_coe CAMPOS[] = {
    {300, PAGINA_INFORMES, "situacion", TEXTO},
    {310, PAGINA_INFORMES, "firma1", TEXTO},
    {311, PAGINA_INFORMES, "firma2", TEXTO},
    {312, PAGINA_INFORMES, "firma3", TEXTO},
    {320, PAGINA_INFORMES, "pie1", TEXTO},
    {321, PAGINA_INFORMES, "pie2", TEXTO},
    {322, PAGINA_INFORMES, "pie3", TEXTO},
    {360, PAGINA_INFORMES, "informes", TEXTO},
    {501, PAGINA_COEFICIENTES, "coegg", REAL},
    {502, PAGINA_COEFICIENTES, "coebi", REAL},
    {503, PAGINA_COEFICIENTES, "coead", REAL},
    {504, PAGINA_COEFICIENTES, "coeret", REAL},
    {505, PAGINA_COEFICIENTES, "coeiva", REAL},
    {531, PAGINA_COEFICIENTES, "coe1", REAL},
    {532, PAGINA_COEFICIENTES, "coe2", REAL},
    {533, PAGINA_COEFICIENTES, "coe3", REAL},
    {534, PAGINA_COEFICIENTES, "coe4", REAL},
    {510, PAGINA_COEFICIENTES, "fecofe", FECHA},
    {511, PAGINA_COEFICIENTES, "fecadj", FECHA},
    {512, PAGINA_COEFICIENTES, "fecrev", FECHA},
    {513, PAGINA_COEFICIENTES, "fecini", FECHA},
    {514, PAGINA_COEFICIENTES, "fecpro", FECHA},
    {515, PAGINA_COEFICIENTES, "fecdef", FECHA},
    {517, PAGINA_COEFICIENTES, "fecfin", FECHA},
    {516, PAGINA_COEFICIENTES, "coeref", SIN_BLANCOS},
    {520, PAGINA_COEFICIENTES, "revcoe", REAL},
    {521, PAGINA_COEFICIENTES, "revfor", TEXTO},
    {522, PAGINA_COEFICIENTES, "revini", FECHA},
    {523, PAGINA_COEFICIENTES, "revfin", FECHA},
    {524, PAGINA_COEFICIENTES, "revsup", REAL},
    {525, PAGINA_COEFICIENTES, "revinf", REAL},
    {526, PAGINA_COEFICIENTES, "revlim", MARCA},
    {527, PAGINA_COEFICIENTES, "revcan", MARCA},
    {528, PAGINA_COEFICIENTES, "amoven", MARCA},
    {600, PAGINA_NUMERACION, "calnumcod", SIN_BLANCOS},
    {604, PAGINA_NUMERACION, "calnumcero", MARCA},
    {610, PAGINA_NUMERACION, "calnummas1", SIN_BLANCOS},
    {614, PAGINA_NUMERACION, "calnumniv1", ENTERO},
    {620, PAGINA_NUMERACION, "calnummas2", SIN_BLANCOS},
    {624, PAGINA_NUMERACION, "calnumniv2", ENTERO},
    {626, PAGINA_NUMERACION, "calnumsincan", MARCA},
    {690, PAGINA_NUMERACION, "calnumman", MARCA},
};

// The seven tracking-mark names, stored when the window is closed with its button.
constexpr const char* MARCAS[] = {"mrcRoja",   "mrcAmarilla", "mrcVerde", "mrcAzul",
                                  "mrcMorada", "mrcGris",     "mrcOk"};

// The decimals of the page "Decimales" (2210, 2220 ...) and of "Decimales (ANT)" (210 ...).
struct Cdecimal_coe {
    // Property key handed to cambia_decimales or cambia_decimales_ant.
    const char* clave;
    const char* etiqueta;
};
// Row i uses edit control 2210 + 10 * i, and cambio maps the id back with (id - 2210) / 10; "decu"
// is index 3, so its control is 2240.
constexpr Cdecimal_coe DECIMALES[] = {
    {"deci", "Decimales importes capítulos y total presupuesto [DC] - deci"},
    {"decdfs", "Decimales para factor de mediciones [DFS] - *"},
    {"decr", "Decimales rendimientos de auxiliares y recursos [DRS] - decr"},
    {"decu", "Decimales precios de partidas [DUO] - decu"},
    {"decp", "Decimales importes de auxiliares y recursos [DI] - decp"},
    {"decdes", "Decimales precios de recursos [DES] - *"},
    {"decdn", "Decimales unidades de mediciones desglosadas [DN] - *"},
    {"decd", "Decimales dimensiones de mediciones desglosadas [DD] - decd"},
    {"decc", "Decimales cantidades de capítulos (compatibilidad Cubrel 6 Y 7) - decc"},
    {"decm", "Decimales mediciones de partidas [DS y DRC] - decm"},
    {"decs", "Decimales subtotales de mediciones desglosadas [DSP] - dess"},
    {"decdec", "Decimales precios de auxiliares [DEC] - *"},
};
// Row i uses control 210 + 10 * i; the eight rows cover 210 to 280, the range cambio tests. "decm"
// is index 4, so its control is 250.
constexpr Cdecimal_coe DECIMALES_ANT[] = {
    {"deci", "Decimales capítulos (importes)"},
    {"decu", "Decimales precios (con costes indirectos)"},
    {"decp", "Decimales precios (sin costes indirectos)"},
    {"decc", "Decimales cantidades (capítulo/capítulo)"},
    {"decm", "Decimales mediciones (capítulo/unidad)"},
    {"decr", "Decimales rendimientos (elemento/elemento)"},
    {"decd", "Decimales dimensiones (mediciones desglosadas)"},
    {"decs", "Decimales subtotales (mediciones desglosadas)"},
};
// Shown under the rows of both decimals pages.
constexpr const char* NOTA_DECIMALES =
    "Decimales: (>=0)redondea al nº, (-1)coma flotante, (-2,-3..)redondea a 5";

// Measurement check passed in Copciones_decimales to the decimal changes; it always calls
// chequea_mediciones with false.
int mediciones_coe(Cpresupuesto& doc)
{
    return chequea_mediciones(doc, false);
}

// Cuts spaces, tabs, CR and LF at both ends; a null text gives an empty string.
std::string recorta(const char* t)
{
    std::string s = t ? t : "";
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Drops spaces and tabs anywhere in the text, so "OB 0001" becomes "OB0001"; other whitespace is
// kept.
std::string sin_blancos(const char* t)
{
    std::string s;
    for (const char* p = t ? t : ""; *p; ++p)
        if (*p != ' ' && *p != '\t')
            s += *p;
    return s;
}

// A property that cannot be read shows as empty. Zero integers, reals and dates also show as
// empty, so a blank control stands for 0. Reals below 1e-12 in size count as zero. MARCA gives "1"
// or "0", which carga_pagina compares with "1".
std::string texto_propiedad(Cpresupuesto& doc, const char* clave, Ctipo_campo tipo)
{
    Cdato d;
    if (lee_propiedad(doc, clave, d) != 0)
        return {};
    switch (tipo) {
    case TEXTO:
    case SIN_BLANCOS:
        return d.texto() ? d.texto() : "";
    case ENTERO:
        return d.entero() ? std::to_string(d.entero()) : std::string();
    case REAL:
        return std::fabs(d.real()) >= 1e-12 ? real_texto_miles(d.real(), -1) : "";
    case FECHA:
        return d.entero() ? fecha_texto(d.entero()) : "";
    case MARCA:
        return std::to_string(d.entero() ? 1 : 0);
    }
    return {};
}

// Adds "..." to the label chosen by activo.
const char* etiqueta_boton(bool activo, const char* si, const char* no)
{
    return formatea("%s...", activo ? si : no);
}

} // namespace

venCOE::venCOE(venPRE& ventana) : m_ventana(ventana)
{
    // Registers in the budget window's coefficients slot so abre_propiedades can find the open
    // window.
    m_ventana.panel(Cpanel_doc::coeficientes) = this;
}

venCOE::~venCOE()
{
    // The revision windows are deleted first, while this window still exists.
    for (Cventana*& r : m_revision)
        delete r; // each clears its pointer
    Cventana*& p = m_ventana.panel(Cpanel_doc::coeficientes);
    if (p == this)
        p = nullptr;
}

int venCOE::crea(bool anteriores)
{
    // Page container 900; each block below adds one page and its rows of controls.
    std::string l = "1  900:TNmt1,,,:0\n";
    // Project.
    l += formatea("900  901:TV,'%s'\n", LEN("Proyecto"));
    l += formatea("901,TH  S,'%s',22x 120:E\n", LEN("Título"));
    l += formatea("901,TH  S,'%s',22x 122:EM,,,:::3y\n", LEN("Descripción"));
    l += formatea("901,TH  S,'%s',22x 124:E,,14x N\n", LEN("Fecha base"));
    l += formatea("901,T,'%s'  SB,,32,32 170:BR,'%s' 171:BR,'%s' 172:BR,'%s' 173:BR,'%s'\n",
                  LEN("Tipo de archivo"), LEN("Base de datos"), LEN("Presupuesto"),
                  LEN("Certificación"), LEN("Actualización"));
    // Initial labels only; carga_pagina swaps them for the texts that match the current lock
    // state.
    l += formatea("901,TH  190:B,'%s' 195:B,'%s'\n",
                  etiqueta_boton(false, "", LEN("Activar sistema de bloqueo")),
                  etiqueta_boton(false, "", LEN("Activar bloqueo de archivo para edición")));
    // Decimals.
    l += formatea("900  909:TV,'%s'\n", LEN("Decimales"));
    l += formatea("909,TH  S,'%s',50x %d:CL,,30x\n", LEN("Moneda base"), MONEDA);
    // One row per DECIMALES entry, with control ids spaced by 10 as cambio expects.
    for (size_t i = 0; i < std::size(DECIMALES); ++i)
        l += formatea("909,TH  S,'%s',50x %d:E,,8x N\n", LEN(DECIMALES[i].etiqueta),
                      2210 + static_cast<int>(i) * 10);
    l += formatea("909,TH  S,'%s',50x %d:E,,8x N\n",
                  LEN("Cifras significativas en cantidades teóricas"), CISCAT);
    l += formatea("909  S,'%s'\n", LEN(NOTA_DECIMALES));
    // The older decimals page exists only when crea is asked for it.
    if (anteriores) {
        l += formatea("900  902:TV,'%s'\n", LEN("Decimales (ANT)"));
        l += formatea("902,TH  S,'%s',40x %d:CL,,30x\n", LEN("Moneda base"), MONEDA_ANT);
        for (size_t i = 0; i < std::size(DECIMALES_ANT); ++i)
            l += formatea("902,TH  S,'%s',40x %d:E,,8x N\n", LEN(DECIMALES_ANT[i].etiqueta),
                          210 + static_cast<int>(i) * 10);
        l += formatea("902,TH  S,'%s',40x %d:E,,8x N\n",
                      LEN("Cifras significativas en cantidades teóricas"), CISCAT_ANT);
        l += formatea("902  S,'%s'\n", LEN(NOTA_DECIMALES));
    }
    // Numbering.
    l += formatea("900  906:TV,'%s'\n", LEN("Numeración"));
    l += formatea("906,TH  S,'%s',30x 600:E\n", LEN("Código de numeración"));
    l += formatea("906  604:BC,'%s'\n", LEN("Numerar con ceros"));
    l += formatea("906,T,'%s'  906,TH S,'%s',16x 610:E S,'%s',10x 614:E,,6x\n",
                  LEN("Numeración de actividades con su posición en el presupuesto"),
                  LEN("Máscara"), LEN("Niveles"));
    l += formatea("906,T,'%s'  906,TH S,'%s',16x 620:E S,'%s',10x 624:E,,6x\n",
                  LEN("Numeración de partidas con su primera aparición en el presupuesto"),
                  LEN("Máscara"), LEN("Niveles"));
    l += formatea("906  626:BC,'%s'\n", LEN("Sin partidas de cantidad cero"));
    l += formatea("906  690:BC,'%s'\n", LEN("Numeración manual"));
    l += formatea("906,TH  691:B,'%s' 692:B,'%s'\n",
                  LEN("Graba numeración automática en base de datos..."),
                  LEN("Recodificar presupuesto con numeración automática"));
    // Coefficients.
    l += formatea("900  905:TV,'%s'\n", LEN("Coeficientes"));
    // Id 500 is written by a per-id case in cambio as "coeci"; 501 to 505 are CAMPOS entries.
    const struct {
        std::int32_t id;
        const char* texto;
        const char* nota;
    } coeficientes[] = {{500, "Costes indirectos", ""},       {501, "Gastos Generales", "(13-17)"},
                        {502, "Beneficio industrial", "(6)"}, {503, "Baja de adjudicación", ""},
                        {504, "Retención de garantía", ""},   {505, "IVA", ""}};
    // '%%' in the format puts a literal percent sign before each edit.
    for (const auto& c : coeficientes)
        l += formatea("905,TH  S,'%s',26x S,'%%',2x %d:E,,10x S,'%s',8x N\n", LEN(c.texto), c.id,
                      c.nota);
    l += formatea("905,TH  S,'%s' 531:E,,8x S,'%s' 532:E,,8x S,'%s' 533:E,,8x S,'%s' "
                  "534:E,,8x\n",
                  LEN("Coeficiente 1"), LEN("Coeficiente 2"), LEN("Coeficiente 3"),
                  LEN("Coeficiente 4"));
    // A nested page container whose page changes also go through carga_pagina; all its fields are
    // listed under page 905, so they load together.
    l += "905  9050:TNm,,,:m\n";
    l += formatea("9050  9051:TV,'%s'\n", LEN("Seguimiento"));
    l += formatea("9051,TH  S,'%s',24x 516:E S,'(*)'\n", LEN("Referencia"));
    const struct {
        std::int32_t id;
        const char* texto;
    } fechas[] = {{510, "Fecha de oferta"},
                  {511, "Fecha de adjudicación"},
                  {512, "Fecha de replanteo"},
                  {513, "Fecha de inicio"},
                  {514, "Fecha recepción provisional"},
                  {515, "Fecha recepción definitiva"},
                  {517, "Fecha de finalización"}};
    for (const auto& f : fechas)
        l += formatea("9051,TH  S,'%s',24x %d:E,,14x N\n", LEN(f.texto), f.id);
    l += formatea("9051  S,'(*) %s (%s: 1|OB0001)'\n",
                  LEN("Referencia: Por ejemplo se puede incluir para conexión a ERP"),
                  LEN("puede incluir el número de empresa, por ejemplo"));
    l += formatea("9050  9052:TV,'%s'\n", LEN("Revisión de precios"));
    l += formatea("9052,TH  S,'%s',24x 520:E,,12x N\n", LEN("Coeficiente de revisión"));
    l += formatea("9052,TH  S,'%s',24x 521:E,,12x N\n", LEN("Fórmula"));
    l += formatea("9052,TH  S,'%s',24x 522:E,,12x S,'%s',8x 523:E,,12x N\n", LEN("Fecha inicial"),
                  LEN("Fecha final"));
    l += formatea("9052  527:BC,'%s'\n", LEN("Utilizar índices de Canarias"));
    l += formatea("9052,TH  S,'%s',24x 524:E,,12x S,'%s',8x 525:E,,12x 526:BC,'%s'\n",
                  LEN("Límite superior"), LEN("Límite inferior"), LEN("Con resta de límites"));
    l += formatea("9052,TH  1800:B,'%s' 1810:B,'%s' 1820:B,'%s' 1830:B,'%s'\n",
                  LEN("Fórmulas de revisión de precios"), LEN("Índices para Península y Baleares"),
                  LEN("Índices para Canarias"), LEN("Calcular % revisión"));
    l += formatea("9050  9053:TV,'%s'\n", LEN("Costes"));
    l += formatea("9053  528:BC,'%s'\n", LEN("Amortización de ventas"));
    // Tracking marks.
    l += formatea("900  911:TV,'%s'\n", LEN("Seguimiento"));
    l += formatea("911,T,'%s'", LEN("Marcas de seguimiento"));
    // Icons for edits 921 to 927, in the same order as MARCAS.
    const char* iconos[] = {"00061616BAR3", "01061616BAR3", "02061616BAR3", "03061616BAR3",
                            "04061616BAR3", "05061616BAR3", "07001616BAR3"};
    l += "\n";
    for (int i = 0; i < 7; ++i)
        l += formatea("911,TH  SB,'\xA1\xA1%s',16,16 %d:Ec30,,30x N\n", iconos[i], 921 + i);
    // Reports.
    l += formatea("900  903:TV,'%s'\n", LEN("Informes"));
    l += formatea("903,TH  S,'%s',20x 300:E\n", LEN("Situación"));
    l += formatea("903,TH  S,'%s',20x 310:E 311:E 312:E\n", LEN("Cabeceras de firmas"));
    l += formatea("903,TH  S,'%s',20x 320:E 321:E 322:E\n", LEN("Pies de firmas"));
    l += formatea("903,T,'%s'  360:EM,,,:::4y\n", LEN("Variables genéricas (variable=\"valor\";)"));
    // Database.
    l += formatea("900  907:TV,'%s'\n", LEN("Base de datos"));
    // Static 700 shows the project's file path; 704 takes the SQL text and 706 shows the result.
    l += "907  700:Sl2\n";
    l += formatea("907,TH  1004:B,'%s' 1005:B,'%s'\n", LEN("Ejecuta consulta SQL"),
                  LEN("Ejecuta comando SQL"));
    l += "907  704:EM,,,:::4y\n";
    l += "907  706:EM,,,:m::4y\n";
    l += formatea("907,TH  S,'%s',24x 740:E 720:B,'%s':'\xA1\xA1"
                  "02001616ARCHIVOS'\n",
                  LEN("Archivo alternativo del SGBD"), LEN("Abre el SGBD con el usuario actual"));
    // Viewer mode leaves out buttons 1000 and 1001.
    if (modo_visor())
        l += "1,Tl0,,:::1,:m  N,,m 1006:PC 1007:PA\n";
    else
        l += formatea("1,Tl0,,:::1,:m  1000:B,'%s':'\xA1\xA1"
                      "15001616BAR2' 1001:PTRA N,,m 1006:PC 1007:PA\n",
                      LEN("Originales"));
    // The window name uses the budget window's number plus one.
    if (crea_ventana(nullptr, "O", formatea("pancoe-%d", m_ventana.numero() + 1), l.c_str(), 4) !=
        0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Parámetros generales")).c_str());
    pon_icono("\xA1\xA1"
              "05021616BAR1",
              "\xA1\xA1"
              "05021616BAR1");
    (void)editor_solo_lectura(706, 1);
    // The copy of a page to the parallel window is not built yet.
    (void)habilita_hijo(1001, 0);
    Clistex monedas;
    Ccsv& tabla = tabla_monedas();
    // Currency rows are numbered from 1 and show column 2 of the currency table.
    for (std::int32_t i = 1; i <= num_monedas(tabla); ++i)
        (void)monedas.agrega(fila_moneda(tabla, i)->texto(2));
    // monb is 1-based and the list index 0-based: monb 2 selects list item 1; cambio adds the 1
    // back.
    const std::int32_t monb = m_ventana.proyecto().ajustes().monb;
    (void)lista_pon_textos(MONEDA, monedas, monb - 1);
    if (anteriores)
        (void)lista_pon_textos(MONEDA_ANT, monedas, monb - 1);
    (void)pon_texto_id(740, inilee("pancoe", "sgbd", ""));
    // Enables the controls and loads the first visible page.
    notifica(1, 0);
    return 0;
}

void venCOE::habilita_controles()
{
    Cpresupuesto& doc = m_ventana.proyecto();
    // Editing controls are enabled only when the project is open and in edit mode.
    const int si = doc.abierto && doc.modo_edicion ? 1 : 0;
    for (const Ccampo_coe& c : CAMPOS)
        (void)habilita_hijo(c.id, si);
    for (std::int32_t id : {120, 122, 124, 170, 171, 172, 173, 190, 195, MONEDA, CISCAT, 500, 691,
                            692, 1004, 1005, 704, 720, 1000})
        (void)habilita_hijo(id, si);
    for (size_t i = 0; i < std::size(DECIMALES); ++i)
        (void)habilita_hijo(2210 + static_cast<int>(i) * 10, si);
    for (std::int32_t id = 921; id <= 927; ++id)
        (void)habilita_hijo(id, si);
    // The revision buttons need only an open project; the windows they open get the editing flag.
    for (std::int32_t id : {1800, 1810, 1820, 1830})
        (void)habilita_hijo(id, doc.abierto ? 1 : 0);
    for (Cventana* r : m_revision)
        if (r)
            (void)r->notifica(1, si);
}

std::intptr_t venCOE::notifica(std::uintptr_t codigo, std::intptr_t)
{
    // A zero code, or a call before the window exists, does nothing.
    if (codigo && m_hwnd) {
        habilita_controles();
        carga_pagina();
    }
    return 0;
}

void venCOE::carga_pagina()
{
    Cpresupuesto& doc = m_ventana.proyecto();
    // A closed project leaves the controls as they are.
    if (!doc.abierto || !m_hwnd)
        return;
    const std::int32_t pagina = contenedor_valor(PAGINAS);
    // Only fields of the visible page are loaded; others are read when their page is shown.
    for (const Ccampo_coe& c : CAMPOS) {
        if (c.pagina != pagina)
            continue;
        const std::string t = texto_propiedad(doc, c.clave, c.tipo);
        if (c.tipo == MARCA)
            (void)pon_marca_id(c.id, t == "1" ? 1 : 0);
        else
            (void)pon_texto_id(c.id, t.c_str());
    }
    switch (pagina) {
    case PAGINA_PROYECTO: {
        // Title, description and base date come from record 1 of table "con".
        Ctabla& con = *doc.tabla("con");
        (void)pon_texto_id(120, con.lee_campo_ide_dato(1, "res").texto_temporal());
        (void)pon_texto_id(122, con.lee_campo_ide_dato(1, "tex").texto_temporal());
        const std::int32_t fec = con.lee_campo_ide_dato(1, "fec").entero();
        (void)pon_texto_id(124, fec ? fecha_texto(fec) : "");
        Cdato d;
        // tipoFichero 1 to 4 maps to radios 170 to 173 through id - 169: type 3 checks 172. A
        // missing property gives 0 and no radio is checked.
        const std::int32_t tipo = lee_propiedad(doc, "tipoFichero", d) == 0 ? d.entero() : 0;
        for (std::int32_t id = 170; id <= 173; ++id)
            (void)pon_marca_id(id, tipo == id - 169 ? 1 : 0);
        // bloqueo holds the date the lock system was turned on, which the button tip shows; 0
        // means off.
        const bool bloqueo = doc.bloqueo != 0;
        (void)pon_texto_id(190, etiqueta_boton(bloqueo, LEN("Desactivar sistema de bloqueo"),
                                               LEN("Activar sistema de bloqueo")));
        (void)mensaje_hijo(190, WM_TEXTO_TIP, 0,
                           reinterpret_cast<std::intptr_t>(
                               bloqueo ? formatea("%s %s", LEN("Sistema de bloqueo activado el"),
                                                  fecha_texto(doc.bloqueo))
                                       : ""));
        (void)pon_texto_id(195, etiqueta_boton(tiene_clave_edicion(doc),
                                               LEN("MODIFICAR bloqueo de archivo para edición"),
                                               LEN("Activar bloqueo de archivo para edición")));
        break;
    }
    case PAGINA_DECIMALES:
    case PAGINA_ANTERIORES: {
        // The older page shows a zero decimals value as empty through ENTERO; the current page
        // writes the raw integer, so it shows "0".
        const bool ant = pagina == PAGINA_ANTERIORES;
        (void)lista_pon_actual(ant ? MONEDA_ANT : MONEDA, doc.ajustes().monb - 1);
        if (ant)
            for (size_t i = 0; i < std::size(DECIMALES_ANT); ++i)
                (void)pon_texto_id(210 + static_cast<int>(i) * 10,
                                   texto_propiedad(doc, DECIMALES_ANT[i].clave, ENTERO).c_str());
        else
            for (size_t i = 0; i < std::size(DECIMALES); ++i) {
                Cdato d;
                (void)lee_propiedad(doc, DECIMALES[i].clave, d);
                (void)pon_texto_id(2210 + static_cast<int>(i) * 10,
                                   std::to_string(d.entero()).c_str());
            }
        (void)pon_texto_id(ant ? CISCAT_ANT : CISCAT,
                           texto_propiedad(doc, "ciscat", ENTERO).c_str());
        break;
    }
    case PAGINA_COEFICIENTES:
        (void)pon_texto_id(500, texto_propiedad(doc, "coeci", REAL).c_str());
        break;
    case PAGINA_SEGUIMIENTO:
        for (int i = 0; i < 7; ++i)
            (void)pon_texto_id(921 + i, texto_propiedad(doc, MARCAS[i], TEXTO).c_str());
        break;
    case PAGINA_SQL:
        (void)pon_texto_id(700, doc.archivo.c_str());
        break;
    default:
        break;
    }
}

int venCOE::cambio(std::int32_t id, const char* texto, std::intptr_t estado)
{
    Cpresupuesto& doc = m_ventana.proyecto();
    // Nothing is written while no project is open.
    if (!doc.abierto)
        return 0;
    int e = 0;
    int refresco = 0;
    const Ccampo_coe* campo = nullptr;
    for (const Ccampo_coe& c : CAMPOS)
        if (c.id == id)
            campo = &c;
    if (campo) {
        Cdato d;
        switch (campo->tipo) {
        case TEXTO:
            (void)d.pon_texto(recorta(texto).c_str());
            break;
        case SIN_BLANCOS:
            (void)d.pon_texto(sin_blancos(texto).c_str());
            break;
        // Integers are parsed as reals and truncated: "12.7" stores 12.
        case ENTERO:
            (void)d.pon_entero(static_cast<std::int32_t>(texto_a_real(texto ? texto : "")));
            break;
        case REAL:
            (void)d.pon_real(texto_a_real(texto ? texto : ""));
            break;
        case FECHA:
            (void)d.pon_entero(lee_fecha(texto ? texto : ""));
            break;
        // Check boxes pass their state, not text.
        case MARCA:
            (void)d.pon_entero(estado ? 1 : 0);
            break;
        }
        // Typing "*" as the formula opens a list of formulas and stores the chosen code. A failed
        // list or a cancelled choice keeps the previous formula.
        if (id == 521 && recorta(texto) == "*") {
            std::vector<std::string> entradas, codigos;
            std::string anterior = texto_propiedad(doc, "revfor", TEXTO);
            if (lista_formulas(entradas, codigos) != 0) {
                (void)dialogo_error_cad(Cadena(ultimo_error));
            } else {
                Clistex textos;
                for (const std::string& t : entradas)
                    (void)textos.agrega(t.c_str());
                const std::int32_t i = lista_seleccion(LEN("Seleccione una fórmula"), textos,
                                                       nullptr, nullptr, false, nullptr);
                if (i >= 0 && static_cast<size_t>(i) < codigos.size())
                    anterior = codigos[static_cast<size_t>(i)];
            }
            (void)d.pon_texto(anterior.c_str());
        }
        e = graba_propiedad(doc, campo->clave, d);
        // Turning manual numbering on or off empties the project's numbering cache.
        if (e == 0 && id == 690)
            doc.numeracion().vacia();
    } else if (id >= 2210 && id < 2210 + 10 * static_cast<int>(std::size(DECIMALES)) &&
               (id - 2210) % 10 == 0) {
        // The decimal change may report through refresco which views of the budget window must be
        // redrawn.
        const Copciones_decimales o{mediciones_coe, true};
        e = cambia_decimales(doc, DECIMALES[(id - 2210) / 10].clave,
                             static_cast<std::int32_t>(texto_a_real(texto ? texto : "")), o,
                             refresco);
    } else if (id >= 210 && id <= 280 && id % 10 == 0) {
        const Copciones_decimales o{mediciones_coe, true};
        e = cambia_decimales_ant(doc, DECIMALES_ANT[(id - 210) / 10].clave,
                                 static_cast<std::int32_t>(texto_a_real(texto ? texto : "")), o,
                                 refresco);
    } else {
        switch (id) {
        case 120:
        case 122: {
            Cdato d;
            (void)d.pon_texto(recorta(texto).c_str());
            // Title and description go to record 1 of "con" after trimming.
            e = doc.tabla("con")->modifica_campo(1, id == 120 ? "res" : "tex", d, nullptr);
            break;
        }
        case 124: {
            Cdato d = Cdato::Cdato_entero(lee_fecha(texto ? texto : ""));
            e = doc.tabla("con")->modifica_campo(1, "fec", d, nullptr);
            break;
        }
        case 170:
        case 171:
        case 172:
        case 173:
            // Only the radio being checked writes the type; the unchecked one sends a zero state
            // and is ignored.
            if (estado)
                e = graba_propiedad(doc, "tipoFichero", Cdato::Cdato_entero(id - 169));
            break;
        case 190:
            e = cambia_sistema_bloqueo(doc);
            break;
        case 195:
            e = cambia_clave();
            // A new edit key changes what every view may edit, so all views are refreshed.
            refresco = e == 0 ? REFRESCO_TODO : 0;
            break;
        case MONEDA:
        case MONEDA_ANT:
            // estado is the list index, so 0 is currency row 1.
            e = cambia_moneda(static_cast<std::int32_t>(estado) + 1);
            refresco = REFRESCO_TODO;
            break;
        case CISCAT:
        case CISCAT_ANT:
            e = pon_ciscat(doc, static_cast<std::int32_t>(texto_a_real(texto ? texto : "")));
            break;
        case 500:
            e = cambia_costes_indirectos(doc, texto_a_real(texto ? texto : ""), refresco);
            break;
        // The program path is a user setting, not a project property, so it skips the error,
        // refresh and reload steps.
        case 740:
            (void)inigraba("pancoe", "sgbd", recorta(texto).c_str());
            return 0;
        default:
            // Unknown ids return 1 without touching the project or the page.
            return 1;
        }
    }
    // The page is reloaded even after an error, so a rejected value is replaced in the control by
    // the stored one.
    if (e != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    if (refresco)
        m_ventana.actualiza(refresco);
    carga_pagina();
    return e;
}

int venCOE::cambia_clave()
{
    Cpresupuesto& doc = m_ventana.proyecto();
    char anterior[256] = {}, nueva[256] = {}, confirmacion[256] = {};
    // Zeroes all three buffers through volatile pointers, so the compiler cannot drop the writes
    // as dead stores.
    const auto limpia = [&] {
        volatile char* p[] = {anterior, nueva, confirmacion};
        for (volatile char* b : p)
            for (size_t i = 0; i < sizeof anterior; ++i)
                b[i] = 0;
    };
    // An existing key must be typed first; cancelling that prompt ends with 0.
    if (tiene_clave_edicion(doc) &&
        pregunta_clave(m_hwnd, LEN("Introduzca clave anterior"),
                       LEN("Se ha detectado que ya existe una contraseña actualmente.\nDebe "
                           "primero introducir la cotnraseña actual."),
                       anterior) != 0)
        return 0;
    // The typed key is checked against the header "claveedi"; a mismatch records an error and
    // returns it.
    if (tiene_clave_edicion(doc) &&
        !clave_coincide(anterior,
                        doc.lee_cabecera("claveedi") ? doc.lee_cabecera("claveedi") : "")) {
        limpia();
        return error_mensaje("%s", LEN("La contraseña anterior no es correcta"));
    }
    // Cancelling either the new key or its confirmation changes nothing and returns 0.
    if (pregunta_clave(m_hwnd, LEN("Introduzca contraseña nueva"),
                       LEN("Introduzca la nueva contraseña para bloquear la edición"),
                       nueva) != 0 ||
        pregunta_clave(m_hwnd, LEN("Introduzca contraseña (confirmación)"),
                       LEN("Introduzca la nueva contraseña para bloquear la edición "
                           "(confirmación)"),
                       confirmacion) != 0) {
        limpia();
        return 0;
    }
    // cambia_clave_edicion gets the old key, which is empty when none was set, together with the
    // new key and its confirmation.
    const int e = cambia_clave_edicion(doc, anterior, nueva, confirmacion);
    limpia();
    return e;
}

int venCOE::cambia_moneda(std::int32_t fila)
{
    Cpresupuesto& doc = m_ventana.proyecto();
    // fila is 1-based; a row below 1 or the current currency changes nothing.
    if (fila < 1 || fila == doc.ajustes().monb)
        return 0;
    const int r = ::pregunta(
        m_hwnd, LEN("Cambio moneda base"),
        LEN("Puede cambiar de moneda base sin afectar a otros valores del archivo (Solo "
            "cambia),\no puede cambiarla modificando precios, importes y decimales (Cambia y "
            "modifica)"),
        LEN("Cambia y modifica"), LEN("Solo cambia"), LEN("Cancela"));
    // Answer 0 changes and converts, 1 only changes, and anything else cancels.
    if (r != 0 && r != 1)
        return 0;
    Cedicion edicion(doc);
    // Both kinds of change need exclusive edition; its error is returned unchanged.
    if (const int e = edicion.exclusiva())
        return e;
    // Only the monb property changes; prices, amounts and decimals stay as they are.
    if (r == 1)
        return graba_propiedad(doc, "monb", Cdato::Cdato_entero(fila));
    return doc.cambia_moneda_base(fila);
}

int venCOE::pagina_sql(std::int32_t id)
{
    Cpresupuesto& doc = m_ventana.proyecto();
    // All three SQL actions first pass comprueba_sin_clave.
    if (const int e = comprueba_sin_clave(doc))
        return e;
    const char* texto = texto_id(704);
    if (id == 1004) {
        std::string salida;
        // The query's output text replaces the content of the read-only result editor 706.
        if (const int e = consulta_sql_proyecto(doc, texto, salida))
            return e;
        (void)pon_texto_id(706, salida.c_str());
        return 0;
    }
    if (id == 1005) {
        // A command error is written into 706 instead of being returned, and the values are
        // refreshed in either case.
        const int e = orden_sql_proyecto(doc, texto);
        (void)pon_texto_id(706, e ? formatea(LEN("ERROR: %s"), ultimo_error)
                                  : LEN("Comando ejecutado correctamente"));
        m_ventana.actualiza(REFRESCO_VALORES);
        return 0;
    }
    // The database program: a configured program, started on the project file.
    const std::string programa = recorta(texto_id(740));
    if (programa.empty())
        return error_mensaje("%s", LEN("No hay programa de base de datos configurado"));
    return ejecuta_proceso(programa.c_str(), {doc.archivo}, true, false);
}

std::intptr_t venCOE::mensaje(Cmensaje& m)
{
    if (m.mensaje == WM_GETMINMAXINFO) {
        // Minimum window size of 370 by 320.
        pon_limites_ventana(m_hwnd, 370, 320, 0, 0);
        return 0;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    Cpresupuesto& doc = m_ventana.proyecto();
    switch (m.id) {
    case PAGINAS:
    case 9050:
        carga_pagina();
        return 0;
    case 1000: {
        // The "Originales" button takes exclusive edition of the project; a refusal is shown, and
        // the page is reloaded either way.
        Cedicion edicion(doc);
        if (edicion.exclusiva() != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        carga_pagina();
        return 0;
    }
    case 1004:
    case 1005:
    case 720:
        if (pagina_sql(m.id) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 1006:
        // The seven marks are written only when the project is editable, and the first failure
        // stops the window from closing.
        if (doc.abierto && doc.modo_edicion)
            for (int i = 0; i < 7; ++i) {
                Cdato d;
                (void)d.pon_texto(recorta(texto_id(921 + i)).c_str());
                if (graba_propiedad(doc, MARCAS[i], d) != 0) {
                    (void)dialogo_error_cad(Cadena(ultimo_error));
                    return 0;
                }
            }
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda("cubrel/coe.htm");
        return 0;
    case 1800:
    case 1810:
    case 1820: {
        // i is 0, 1 or 2: 1800 opens the formulas table, 1810 table 0 and 1820 table 1.
        // abre_revision keeps the window in m_revision[i], so a second click can find it.
        const int i = (m.id - 1800) / 10;
        const int tabla = i == 0 ? REV_FORMULAS : i - 1;
        if (!abre_revision(tabla, &m_revision[i], m_hwnd, doc.modo_edicion != 0))
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    }
    case 1830: {
        // Open revision windows are notified with code 0 before the calculation.
        for (Cventana* r : m_revision)
            if (r)
                (void)r->notifica(0, 0);
        std::string informe, datos;
        // coeficiente_revision returns the report text and the coefficient kt.
        double kt = 0;
        if (coeficiente_revision(doc, informe, kt, datos, true) != 0) {
            (void)dialogo_error_cad(Cadena(ultimo_error));
            return 0;
        }
        const std::string texto = informe + "\n" + LEN("¿Desea grabar el nuevo índice calculado?");
        if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Aplicada fórmula de revisión"),
                              texto.c_str()) != 0)
            return 0;
        // kt is stored as "revcoe" and, when a phase is current, also in that phase's field "cac";
        // the second write runs only if the first succeeded.
        int e = graba_propiedad(doc, "revcoe", Cdato::Cdato_doble(kt, -1));
        if (e == 0 && doc.fase_actual() > 0)
            e = graba_campo_fase(doc, doc.fase_actual(), "cac", Cdato::Cdato_doble(kt, -1));
        if (e != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        carga_pagina();
        return 0;
    }
    case 691:
    case 692: {
        const bool recodifica = m.id == 692;
        const int r = persona().mensaje(
            Ctipo_mensaje::pregunta,
            recodifica ? LEN("Renombra códigos") : LEN("Graba numeración automática"),
            recodifica ? LEN("Esta función renombra todos los códigos,\nen base de datos. Su "
                             "nomenclatura ira en cadena.\n¿Esta seguro que quiere efecutar el "
                             "cambio?")
                       : LEN("Esta función graba la numeración de actividades y partidas,\nen "
                             "base de datos, anulando todos los valores previos de "
                             "numeración.\n¿Esta seguro que quiere ejecutarla?"));
        if (r != 0)
            return 0;
        Cdato d;
        (void)lee_propiedad(doc, "calnumsincan", d);
        int e = numeracion_graba(doc.numeracion(), d.entero());
        if (e == 0 && recodifica)
            e = recodifica_con_numeracion(doc);
        if (e != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        m_ventana.actualiza(REFRESCO_VALORES);
        return 0;
    }
    default:
        break;
    }
    // Buttons with no case of their own end here: lparam carries the text for edit controls
    // (letter 'E') and the state for the others, and cambio gets only the part it can use.
    const char* texto = reinterpret_cast<const char*>(m.lparam);
    Ccontrol* c = busca_id(m.id);
    const bool edita = c && c->m_letra == 'E';
    (void)cambio(m.id, edita ? texto : nullptr, edita ? 0 : m.lparam);
    return 0;
}

venCOE* abre_propiedades(venPRE& ventana, int banderas)
{
    // An open window is shown and activated instead of building a second one.
    if (auto* v = dynamic_cast<venCOE*>(ventana.panel(Cpanel_doc::coeficientes))) {
        muestra_ventana_sis(v->m_hwnd, true, true);
        (void)activa_ventana(v->m_hwnd);
        return v;
    }
    auto* v = new venCOE(ventana); // the window deletes itself when it closes
    // Bit 1 of banderas, or the Control key held, adds the older decimals page.
    if (v->crea((banderas & 1) != 0 || tecla_pulsada(VK_CONTROL)) != 0) {
        delete v;
        return nullptr;
    }
    // Shows the new window with this default geometry text.
    muestra_ventana_obra(*v, "60 60 780 560");
    return v;
}
