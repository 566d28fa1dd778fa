/*
 * Builds the fixture database of the table tests and the fixture that opens it. The Cbd_prueba
 * constructor binds each table object to its definition and then gives it its field list, and
 * crea_tablas creates the registered tables in turn. PruebaTablas::SetUp closes the base fixture's
 * own connection and makes a private temporary folder. On PostgreSQL it opens the server
 * connection text and creates the tables there; on SQLite it makes and opens a.qub in that folder.
 * abre_misma opens that same database again for a second connection, so it depends on SetUp having
 * set m_archivo or the connection text, and TearDown closes m_db and removes the folder.
 */
#include "tablas_prueba.h"

#include <cstdlib>
#include <filesystem>

#include "framework/core/Cdato.h"
#include "framework/core/mem.h"

namespace
{

// Definitions of the five fixture tables, read by the Cbd_prueba constructor below. Each field
// list after them ends with an empty entry.
const Cdeftab DEF_UNI{"Unidad", nullptr, "uni", "cod"};
const Cdeftab DEF_ROT{"Rótulo", nullptr, "rot", "cod", "tip"};
const Cdeftab DEF_CON{"Concepto", nullptr, "con",   "cod",   "tip",
                      nullptr,    nullptr, nullptr, nullptr, "cla"};
const Cdeftab DEF_RCC{
    "Relación concepto - concepto", nullptr, "rcc", "com", "des", "con", "con", "pos", "com"};
const Cdeftab DEF_LIN{
    "Línea de medición", nullptr, "lin", "rel", nullptr, "rcc", nullptr, "pos", "rel"};

const Ccampo CAMPOS_UNI[] = {{"Resumen", nullptr, "res", TC_TEXTO_N, 40}, {}};
const Ccampo CAMPOS_ROT[] = {{"Resumen", nullptr, "res", TC_TEXTO_N, 40}, {}};
const Ccampo CAMPOS_CON[] = {{"Resumen", nullptr, "res", TC_TEXTO_N, 60},
                             {"Unidad", "uni", "uni", TC_ENTERO},
                             {"Precio", nullptr, "pre", TC_PRECIO},
                             {"Fecha", nullptr, "fec", TC_FECHA},
                             {"Texto", nullptr, "tex", TC_MEMO, 1},
                             {"Nivel", nullptr, "niv", TC_CORTO},
                             {"Código y resumen", nullptr, "_codres", TC_TEXTO},
                             {}};
const Ccampo CAMPOS_RCC[] = {
    {"Cantidad", nullptr, "can", TC_CANTIDAD}, {"Rótulo", "rot", "rot", TC_ENTERO}, {}};
const Ccampo CAMPOS_LIN[] = {{"Comentario", nullptr, "com", TC_TEXTO_N, 40},
                             {"Unidades", nullptr, "uni", TC_REAL},
                             {"Concepto", "con", "cpt", TC_ENTERO},
                             {}};

} // namespace

// rcc is the only table built with the extra false argument.
Cbd_prueba::Cbd_prueba()
    : uni(*this, DEF_UNI), rot(*this, DEF_ROT), con(*this, DEF_CON), rcc(*this, DEF_RCC, false),
      lin(*this, DEF_LIN)
{
    uni.pon_campos(CAMPOS_UNI);
    rot.pon_campos(CAMPOS_ROT);
    con.pon_campos(CAMPOS_CON);
    rcc.pon_campos(CAMPOS_RCC);
    lin.pon_campos(CAMPOS_LIN);
}

// Closes the connection on destruction, so a test does not have to close m_db or a second database
// itself.
Cbd_prueba::~Cbd_prueba()
{
    cierra();
}

// Gives a new, unopened Cbd_prueba with the same tables.
std::unique_ptr<Cbasedatos> Cbd_prueba::nuevo_proyecto()
{
    return std::make_unique<Cbd_prueba>();
}

int Cbd_prueba::crea_tablas()
{
    // Tables are created in the order tablas() gives. The first nonzero error is returned and the
    // tables after it are not created.
    for (Ctabla* t : tablas())
        if (const int e = t->crea_tabla())
            return e;
    return 0;
}

void PruebaTablas::SetUp()
{
    PruebaBd::SetUp();
    if (HasFatalFailure() || IsSkipped())
        return;
    // The base fixture's connection is closed; these tests work on m_db and the databases they
    // open.
    m_bd.cierra();
    // Reset both here and in TearDown so a test that changes it cannot affect the next one.
    comodines_activos = 0;
    // mkdtemp replaces the XXXXXX in place with a unique name, so the template has to be a
    // writable array.
    char plantilla[] = "/tmp/cubrel-tablas.XXXXXX";
    ASSERT_NE(mkdtemp(plantilla), nullptr);
    m_carpeta = plantilla;
    // On PostgreSQL m_archivo stays empty, and the folder only holds second SQLite databases such
    // as a source file.
    if (es_pg()) {
        ASSERT_EQ(m_db.abre_texto(texto().c_str()), 0) << ultimo_error;
        ASSERT_EQ(m_db.crea_tablas(), 0) << ultimo_error;
    } else {
        abre_archivo(m_db, "a.qub");
        m_archivo = m_carpeta + "/a.qub";
    }
}

void PruebaTablas::TearDown()
{
    m_db.cierra();
    if (!m_carpeta.empty()) {
        std::error_code e;
        std::filesystem::remove_all(m_carpeta, e);
    }
    comodines_activos = 0;
    PruebaBd::TearDown();
}

// Makes a new file each time, then opens it and creates the tables. An ASSERT failing here returns
// only from this helper, so callers check HasFatalFailure afterwards.
void PruebaTablas::abre_archivo(Cbd_prueba& bd, const char* nombre)
{
    const std::string a = m_carpeta + "/" + nombre;
    ASSERT_EQ(bd.crea_bd(a.c_str()), 0) << ultimo_error;
    ASSERT_EQ(bd.abre(a.c_str(), 1, 0), 0) << ultimo_error;
    ASSERT_EQ(bd.crea_tablas(), 0) << ultimo_error;
}

void PruebaTablas::abre_misma(Cbd_prueba& bd)
{
    // SQLite reopens m_archivo, so this needs a SetUp that opened a file.
    if (es_pg())
        ASSERT_EQ(bd.abre_texto(texto().c_str()), 0) << ultimo_error;
    else
        ASSERT_EQ(bd.abre(m_archivo.c_str(), 1, 0), 0) << ultimo_error;
}

void PruebaTablas::sql(Cbasedatos& bd, const std::string& texto)
{
    ASSERT_EQ(bd.ejecuta(texto.c_str()), 0) << texto << "\n" << ultimo_error;
}

// The summary written is the code itself. The result is 0 if that write fails; otherwise it is
// busca_clave3's result, which may itself be 0 or less.
int32_t PruebaTablas::concepto(Cbd_prueba& bd, const char* codigo, int tipo, int clase)
{
    const int32_t ide = bd.con.busca_clave3(tipo, codigo, clase, BUSCA_CREA);
    if (ide > 0) {
        Cdato res = Cdato::Cdato_texto(codigo);
        if (bd.con.modifica_campo(ide, "res", res, nullptr) != 0)
            return 0;
    }
    return ide;
}
