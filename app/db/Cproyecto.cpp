// The schema upgrade chain of the project and the document format conversion.
#include <cstring>
#include <string>
#include <vector>

#include "app/db/Cconsulta.h"
#include "app/db/Cdocumento.h"
#include "app/db/chequeo.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/Cvalores.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

// One run of the chain: counts the steps that failed; each failure is logged and the
// chain goes on, as every later step only relies on the tables being checked.
class Cadena_versiones
{
public:
    explicit Cadena_versiones(Cproyecto& p) : m_p(p) {}

    // A nonzero check result on the named table is counted and logged as a failure, and the chain
    // goes on.
    void chequea(const char* t)
    {
        if (m_p.chequea_tabla_nombre(t) != 0)
            falla(formatea("%s %s", LEN("Chequeo de tabla"), t));
    }
    void crea(const char* t)
    {
        // An existing table makes the creation fail: that is its expected outcome.
        Csilencio silencio;
        (void)m_p.crea_tabla_nombre(t);
    }
    void regenera(const char* t)
    {
        if (m_p.regenera_indices_tabla(t) != 0)
            falla(formatea("%s %s", LEN("Índices de tabla"), t));
    }
    // Only prints a notice naming both tables; no table is renamed and no failure is counted, so
    // steps that call it change nothing in the database.
    void renombra(const char* viejo, const char* nuevo)
    {
        imprime_salida("%s %s -> %s\n", LEN("No está soportado el renombrar tabla"), viejo, nuevo);
    }
    void renombra_campo(const char* tabla, const char* viejo, const char* nuevo)
    {
        imprime_salida("%s %s . %s -> %s\n", LEN("No está soportado el renombrar tabla.campo"),
                       tabla, viejo, nuevo);
    }
    // Runs the statement through the project; a nonzero result counts as a failure, logged with
    // the SQL text itself.
    void sql(const char* texto)
    {
        if (m_p.ejecuta(texto, nullptr, false, true) != 0)
            falla(texto);
    }
    // Without a column, true when the schema lists the table as a TABLE; with one, true when any
    // column row of that table has that name. Messages are silenced and a failing schema read
    // gives false, so a missing table or column is never counted as a failure.
    bool existe(const char* tabla, const char* columna = nullptr)
    {
        Csilencio silencio;
        Cvalores v;
        if (!columna)
            return lee_tabla_esquema(v, m_p, ado::Schema::SchemaTables,
                                     formatea("||%s|TABLE", tabla)) == 0 &&
                   v.filas() > 0;
        if (lee_tabla_esquema(v, m_p, ado::Schema::SchemaColumns, formatea("||%s", tabla)) != 0)
            return false;
        for (int32_t f = 0; f < v.filas(); ++f) {
            // Column 3 of the columns schema rowset is the column name; rows with no text are
            // skipped.
            const Cdato* d = v.valor(f, 3);
            if (d && d->texto() && compara_texto(d->texto(), columna, 1) == 0)
                return true;
        }
        return false;
    }
    /// A data move that reads an old column: without that column there is nothing to move.
    void sql_si(const char* tabla, const char* columna, const char* texto)
    {
        if (existe(tabla, columna))
            sql(texto);
    }
    // Every failure goes through here: the counter later decides in actualiza_version whether the
    // version header is written, and ultimo_error adds the last recorded error text.
    void falla(const char* que)
    {
        ++m_fallos;
        imprime_salida("%s: %s (%s)\n", LEN("ERROR en actualización de versión"), que,
                       ultimo_error);
    }
    /// The data checks after the tables were brought in line (low-level check with the
    /// relations). The project's recalculation belongs to the budget model.
    void datos()
    {
        const int r = m_p.chequea_bajo_nivel(false);
        if (r != 0 && r != 1) // 1: an empty concept table, nothing to check
            falla(LEN("Chequeo de datos"));
    }
    int fallos() const { return m_fallos; }
    Cproyecto& p() { return m_p; }

private:
    Cproyecto& m_p;
    int m_fallos = 0;
};

// DOC20010505: rows of an old table become concepts of a type and class with an extension
// record each; the old rows are then deleted. A missing old table has nothing to move.
void mueve_tabla_vieja(Cadena_versiones& c, const char* vieja, int clase, int tipo,
                       const char* extension, bool con_ent)
{
    // Each old row keeps its ide: the concept with that ide gets the new tip and cla, and the
    // extension table gets a row under that same ide.
    if (!c.existe(vieja))
        return;
    Clis pares(8), ides(4);
    // With con_ent the old table's ent column is read as well, as pairs; otherwise only ides are
    // read and ent is taken as 0.
    const int e = con_ent ? consulta_paresf(pares, c.p(), "select ide,ent from %s", vieja)
                          : consulta_enterosf(ides, c.p(), "select ide from %s", vieja);
    if (e != 0) {
        c.falla(vieja);
        return;
    }
    const int n = con_ent ? pares.numero() : ides.numero();
    for (int i = 0; i < n; ++i) {
        const int32_t ide =
            con_ent ? pares.elemento<Cpar_ides>(i)->primero : *ides.elemento<int32_t>(i);
        const int32_t ent = con_ent ? pares.elemento<Cpar_ides>(i)->segundo : 0;
        const ado::Valor p[] = {ado::Valor(tipo), ado::Valor(static_cast<int>(ide))};
        // When setting the type fails, the concept's code gets the class and a hyphen in front,
        // e.g. class 3 turns code A1 into 3-A1, and the update is tried once more; only a second
        // failure is counted.
        if (c.p().ejecuta("update con set tip=? where ide=?", nullptr, false, false, p) != 0) {
            const ado::Valor q[] = {ado::Valor::texto(formatea("%d-", clase)),
                                    ado::Valor(static_cast<int>(ide))};
            (void)c.p().ejecuta("update con set cod=?||cod where ide=?", nullptr, false, false, q);
            if (c.p().ejecuta("update con set tip=? where ide=?", nullptr, false, false, p) != 0)
                c.falla(vieja);
        }
        const ado::Valor r[] = {ado::Valor(clase), ado::Valor(static_cast<int>(ide))};
        // Each write is checked on its own, so one old row can add up to three failures.
        if (c.p().ejecuta("update con set cla=? where ide=?", nullptr, false, false, r) != 0)
            c.falla(vieja);
        const ado::Valor s[] = {ado::Valor(static_cast<int>(ide)),
                                ado::Valor(static_cast<int>(ent))};
        // The car extension only ever gets the ide, even when ent was read; doc and rec with
        // con_ent get both.
        const std::string sql = con_ent && std::strcmp(extension, "car") != 0
                                    ? formatea("insert into %s (ide,ent) values (?,?)", extension)
                                    : formatea("insert into %s (ide) values (?)", extension);
        // The span length matches the placeholders: 2 values for (ide,ent), 1 for (ide).
        if (c.p().ejecuta(sql.c_str(), nullptr, false, false,
                          std::span<const ado::Valor>(s, con_ent ? 2 : 1)) != 0)
            c.falla(vieja);
    }
    // The old rows are deleted even when some moves failed, which are only counted; with no rows
    // read there is nothing to delete.
    if (n > 0)
        c.sql(formatea("delete * from %s", vieja));
}

void paso_20010505(Cadena_versiones& c)
{
    c.chequea("con");
    c.crea("doc");
    // Index i maps ped, alb and fac to classes 3, 4 and 5 of type 9, each with a doc record; e.g.
    // i=1 gives alb as class 4.
    const char* docs[] = {"ped", "alb", "fac"};
    for (int i = 0; i < 3; ++i)
        mueve_tabla_vieja(c, docs[i], 3 + i, 9, "doc", true);
    c.sql("update rot set tip=9001 where tip=10002");
    c.sql("update rot set tip=9002 where tip=10003");
    c.sql("update rot set tip=9003 where tip=10004");
    mueve_tabla_vieja(c, "alm", 1, 6, "car", false);
    mueve_tabla_vieja(c, "uni", 3, 6, "car", false);
    c.crea("rec");
    // mdo, maq and mat become classes 1, 2 and 3 of type 7 with rec records; only mat carries its
    // ent across.
    mueve_tabla_vieja(c, "mdo", 1, 7, "rec", false);
    mueve_tabla_vieja(c, "maq", 2, 7, "rec", false);
    mueve_tabla_vieja(c, "mat", 3, 7, "rec", true);
    c.sql("update rot set tip=7001 where tip=23002");
    c.sql("update rot set tip=7003 where tip=23003");
    // Runs only while car still has a cla column, copying each extension's class onto its concept.
    c.sql_si("car", "cla", "update con,car set con.cla=car.cla where con.ide=car.ide");
    c.sql("update con set tip=213 where tip=24");
}

// The scope texts of con and fascon without an 'a' are converted.
void convierte_ambitos(Cadena_versiones& c, const char* tabla)
{
    // The ides and texts are collected first, and the query's block is closed before any update
    // runs on the same table.
    std::vector<std::pair<int32_t, std::string>> filas;
    {
        Cconsulta q(c.p());
        if (q.ejecutaf("select ide,amb from %s where amb is not null", tabla) != 0) {
            c.falla(tabla);
            return;
        }
        for (; !q.fin(); (void)q.siguiente()) {
            Cdato ide, amb;
            // A column that cannot be read stops the reading without counting a failure; the rows
            // gathered so far are still converted.
            if (q.lee_columna(0, ide) != 0 || q.lee_columna(1, amb) != 0)
                break;
            const std::string t = amb.texto() ? amb.texto() : "";
            // Only texts with no 'a' are converted; the others are left as stored.
            if (t.find('a') == std::string::npos)
                filas.emplace_back(ide.entero(), t);
        }
    }
    for (auto& [ide, t] : filas) {
        convierte_ambito(t);
        const ado::Valor p[] = {ado::Valor::texto(t), ado::Valor(static_cast<int>(ide))};
        if (c.p().ejecuta(formatea("update %s set amb=? where ide=?", tabla), nullptr, false, false,
                          p) != 0)
            c.falla(tabla);
    }
}

// Trims spaces, tabs and carriage returns at both ends, e.g. two spaces, x and a tab give x; a
// text made only of those characters gives an empty string.
std::string recorta_v(const std::string& t)
{
    const size_t a = t.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    return t.substr(a, t.find_last_not_of(" \t\r") - a + 1);
}

// DOC20020502: the report settings move out of "informes" into header values of their own.
void mueve_informes(Cadena_versiones& c)
{
    const char* leido = c.p().lee_cabecera("informes");
    const std::string texto = leido ? leido : "";
    static const char* const CLAVES[] = {"situacion", "firma1c", "firma2c", "firma3c",
                                         "firma1p",   "firma2p", "firma3p"};
    std::string resto;
    size_t desde = 0;
    // The text is split on line feeds, and each line is trimmed and cut to 256 characters. An
    // empty line has no '=' and is kept as a blank line, and a final line feed adds no extra line.
    while (desde < texto.size()) {
        size_t fin = texto.find('\n', desde);
        if (fin == std::string::npos)
            fin = texto.size();
        std::string linea = recorta_v(texto.substr(desde, fin - desde));
        desde = fin + 1;
        if (linea.size() > 256)
            linea.resize(256);
        const size_t igual = linea.find('=');
        // Lines with no '=' or with an empty value stay in informes, changed only by the trim.
        if (igual == std::string::npos) {
            resto += linea + "\r\n";
            continue;
        }
        const std::string clave = recorta_v(linea.substr(0, igual));
        std::string valor = recorta_v(linea.substr(igual + 1));
        if (valor.empty()) {
            resto += linea + "\r\n";
            continue;
        }
        bool movida = false;
        // A listed key loses one pair of enclosing quotes, parentheses or brackets and is written
        // as a header of its own, e.g. situacion=(Norte) gives header situacion with Norte; the
        // line leaves informes even when that write fails.
        for (const char* k : CLAVES)
            if (clave == k) {
                if (valor.size() >= 2 && ((valor.front() == '"' && valor.back() == '"') ||
                                          (valor.front() == '\'' && valor.back() == '\'') ||
                                          (valor.front() == '(' && valor.back() == ')') ||
                                          (valor.front() == '[' && valor.back() == ']')))
                    valor = valor.substr(1, valor.size() - 2);
                if (c.p().graba_cabecera(k, valor.c_str()) != 0)
                    c.falla(k);
                movida = true;
            }
        // Other keys stay, rebuilt as key=value with both parts trimmed; every kept line ends with
        // CR LF.
        if (!movida)
            resto += clave + "=" + valor + "\r\n";
    }
    // Without an informes header leido is null, the loop has nothing to read and no header is
    // written.
    if (leido && c.p().graba_cabecera("informes", resto.c_str()) != 0)
        c.falla("informes");
}

void decimales(Cadena_versiones& c)
{
    // pon writes only into headers that read as 0, so a value already set is kept; decdec and
    // decdes take decp, e.g. 2, and decdfs and decdn take -1.
    const int32_t decp = c.p().entero_cabecera("decp");
    const auto pon = [&](const char* k, int32_t v) {
        if (c.p().entero_cabecera(k) == 0 &&
            c.p().graba_cabecera(k, formatea("%d", static_cast<int>(v))) != 0)
            c.falla(k);
    };
    pon("decdec", decp);
    pon("decdes", decp);
    pon("decdfs", -1);
    pon("decdn", -1);
}

using Paso = void (*)(Cadena_versiones&);

// One entry of the chain: the stored version text that selects it and the step run for it.
struct Version {
    const char* texto;
    Paso paso;
};

// The chain, in order; a stored version runs its own step and every later one.
const Version CADENA[] = {
    {"DOC19981216",
     [](Cadena_versiones& c) {
         // Every schema table whose name starts with sic is named with those three letters
         // dropped, e.g. siccon to con, and sicaux to mau; as renombra only prints, this step
         // changes nothing.
         for (const Ctabla_esq& t : tablas_esquema()) {
             if (std::strcmp(t.nombre(), "sicaux") == 0)
                 c.renombra("sicaux", "mau");
             else if (std::strncmp(t.nombre(), "sic", 3) == 0)
                 c.renombra(t.nombre(), t.nombre() + 3);
         }
     }},
    {"DOC20001009",
     [](Cadena_versiones& c) {
         c.renombra("par", "conpar");
         c.renombra("gas", "congas");
     }},
    {"DOC20010218",
     [](Cadena_versiones& c) {
         c.renombra("ord", "tar");
         c.renombra("ordpre", "tarpre");
         c.renombra("ordrec", "tarrec");
         c.renombra_campo("tarpre", "ord", "tar");
         c.renombra_campo("tarrec", "ord", "tar");
     }},
    {"DOC20010505", paso_20010505},
    {"DOC20010718",
     [](Cadena_versiones& c) {
         c.chequea("cab");
         c.sql("update con set tip=9 where tip=6");
         convierte_ambitos(c, "con");
         convierte_ambitos(c, "fascon");
     }},
    {"DOC20010831",
     [](Cadena_versiones& c) {
         c.crea("cnt");
         c.renombra("rel", "doclin");
         c.crea("rel");
         c.renombra("alm", "cec");
         c.renombra_campo("var", "alm", "cec");
         c.renombra_campo("doc", "alm", "cec");
         c.renombra_campo("doclin", "alm", "cec");
     }},
    {"DOC20011013",
     [](Cadena_versiones& c) {
         for (const char* t : {"cnt", "cnt", "doc", "doc"})
             c.chequea(t);
         c.renombra_campo("tar", "uno", "rcc");
         c.sql("update tar set rcc=0");
         for (const char* t : {"ent", "rcc", "con"})
             c.chequea(t);
     }},
    {"DOC20011024",
     [](Cadena_versiones& c) {
         c.renombra_campo("doclin", "cec", "cecdes");
         c.chequea("doclin");
         // For type 9 class 8 lines the cecdes value moves into cecori and cecdes becomes 0; for
         // classes 11 and 12, cecori is copied from the doc row's cec and that cec is then zeroed,
         // both only while doc still has the column.
         c.sql("update doclin set cecori=cecdes,cecdes=0 where com in (select ide from con where "
               "tip=9 and cla=8)");
         c.sql_si("doc", "cec",
                  "update doclin,doc set doclin.cecori=doc.cec where com in (select ide from con "
                  "where tip=9 and (cla=11 or cla=12)) and doc.ide=com");
         c.sql_si("doc", "cec",
                  "update doc set cec=0 where ide in (select ide from con where tip=9 and (cla=11 "
                  "or cla=12))");
         c.chequea("cec");
         c.crea("ban");
         c.crea("banlin");
     }},
    {"DOC20020214",
     [](Cadena_versiones& c) {
         aviso_titulo("%s", LEN("Chequeando"));
         c.sql("update con set cla=5 where tip=7 and cla=4");
         c.sql("update con set tip=7,cla=4 where tip=213");
         c.sql("update con set tip=12 where tip=212");
         c.chequea("con");
         c.chequea("cec");
         c.chequea("cec");
         // Type 8 class 1 concepts are deleted along with their cnt rows and the rcc rows whose
         // des points to them; then classes 2 and 3 of type 8 move down to 1 and 2. The deletes
         // come first, so the moved rows are not deleted with them.
         c.sql("delete * from cnt where ide in (select ide from con where tip=8 and cla=1)");
         c.sql("delete * from rcc where des in (select ide from con where tip=8 and cla=1)");
         c.sql("delete * from con where tip=8 and cla=1");
         c.sql("update con set cla=1 where tip=8 and cla=2");
         c.sql("update con set cla=2 where tip=8 and cla=3");
         // After the table checks the low-level data check runs; each failure only adds to the
         // count and the step goes on.
         if (c.p().chequea_tablas() != 0)
             c.falla(LEN("Chequeo de tablas"));
         c.datos();
     }},
    {"DOC20020502",
     [](Cadena_versiones& c) {
         for (int i = 0; i < 4; ++i)
             c.chequea("fas");
         c.regenera("banlin");
         mueve_informes(c);
     }},
    {"DOC20030423",
     [](Cadena_versiones& c) {
         c.chequea("rcr");
         c.regenera("rcr");
     }},
    {"DOC20031010", [](Cadena_versiones& c) { c.chequea("rec"); }},
    {"DOC20031215",
     [](Cadena_versiones& c) {
         c.chequea("cec");
         c.chequea("car");
     }},
    {"DOC20040224",
     [](Cadena_versiones& c) {
         c.chequea("cnt");
         c.chequea("cnt");
     }},
    {"DOC20040302",
     [](Cadena_versiones& c) {
         c.chequea("ent");
         c.chequea("car");
         c.chequea("car");
     }},
    {"DOC20040625", [](Cadena_versiones& c) { c.chequea("ter"); }},
    {"DOC20041004", [](Cadena_versiones& c) { c.chequea("ter"); }},
    {"DOC20041018", [](Cadena_versiones& c) { c.chequea("fasrcc"); }},
    {"DOC20041103", [](Cadena_versiones& c) { c.chequea("car"); }},
    {"DOC20041119",
     [](Cadena_versiones& c) {
         c.chequea("doclin");
         c.chequea("cnt");
         c.chequea("cnt");
     }},
    {"DOC20061219", [](Cadena_versiones& c) { c.chequea("con"); }},
    {"DOC20071114", [](Cadena_versiones&) {}},
    {"DOC20071115",
     [](Cadena_versiones& c) {
         c.chequea("gra");
         c.chequea("con");
         decimales(c);
     }},
    {"DOC20090417", [](Cadena_versiones& c) { c.chequea("con"); }},
    {"DOC20091201", [](Cadena_versiones& c) { c.chequea("rcc"); }},
    {"DOC20100112",
     [](Cadena_versiones& c) {
         for (const char* t : {"con", "con", "rcc", "fascon", "fasrcc"})
             c.chequea(t);
     }},
    {"DOC20100226",
     [](Cadena_versiones& c) {
         c.chequea("conpar");
         c.sql("update con set cla=0 where tip=1 and cla=4");
     }},
    {"DOC20100415", [](Cadena_versiones& c) { c.chequea("con"); }},
};

} // namespace

int Cproyecto::actualiza_version(const char* version)
{
    // A null version is treated as empty, which matches no entry and does not start with DOC, so
    // it ends as an unknown version; COMPACTADA runs the chain from DOC20010505.
    std::string v = version ? version : "";
    if (v == "COMPACTADA")
        v = "DOC20010505";
    const size_t n = sizeof CADENA / sizeof CADENA[0];
    size_t desde = n;
    for (size_t i = 0; i < n; ++i)
        if (v == CADENA[i].texto) {
            desde = i;
            break;
        }
    // A DOC text not in the chain that sorts after QUBVER_ACTUAL returns 0 and changes nothing;
    // the texts compare character by character, so e.g. DOC20110101 sorts after DOC20100415.
    if (desde == n) {
        if (v.compare(0, 3, "DOC") == 0 && v > QUBVER_ACTUAL)
            return 0; // a document of a newer program
        return error_mensaje("%s (%s)", LEN("Versión desconocida"), v.c_str());
    }
    aviso_titulo("%s (%s)", LEN("Actualizando versión"), v.c_str());
    Cadena_versiones c(*this);
    // Every step from the stored version to the end runs, even when an earlier one failed.
    for (size_t i = desde; i < n; ++i) {
        imprime_salida("%s %s\n", LEN("Actualización de versión"), CADENA[i].texto);
        CADENA[i].paso(c);
    }
    // With any failure qubver keeps its old value, so a later call with the same version runs the
    // same steps again.
    if (c.fallos() != 0)
        return error_mensaje("%s (%d)",
                             LEN("La actualización de versión tuvo errores; la versión "
                                 "del documento no se cambia"),
                             c.fallos());
    return graba_cabecera("qubver", QUBVER_ACTUAL);
}

int Cdocumento::convierte_docver(const char* docver)
{
    // With no docver, only the cab table is checked and docver is written; the notice about
    // cab.dat is printed without any rename.
    if (!docver) {
        imprime_salida("%s %s . %s -> %s\n", LEN("No está soportado el renombrar tabla.campo"),
                       "cab", "dat", "res");
        if (const int e = chequea_tabla_nombre("cab"))
            return e;
        return graba_cabecera("docver", DOCVER_ACTUAL);
    }
    if (std::strcmp(docver, "DOC20000815") != 0)
        return error_mensaje("%s (%s)", LEN("Versión desconocida"), docver);
    // All val rows are read into memory before val is emptied, so a read failure returns while val
    // is intact.
    struct Valor {
        int32_t rot, con;
        double val;
    };
    std::vector<Valor> valores;
    {
        Cconsulta q(*this);
        if (const int e = q.ejecuta("select rot,con,val from val order by rot"))
            return e;
        for (; !q.fin(); (void)q.siguiente()) {
            Cdato a, b, d;
            if (q.lee_columna(0, a) || q.lee_columna(1, b) || q.lee_columna(2, d))
                return -1;
            valores.push_back({a.entero(), b.entero(), d.real()});
        }
    }
    // From here val is empty; the rows held in valores are written back below under the new
    // layout.
    if (const int e = ejecuta("delete * from val", nullptr, false, true))
        return e;
    {
        Csilencio silencio;
        (void)crea_tabla_nombre("valtip");
    }
    imprime_salida("%s %s . %s -> %s\n", LEN("No está soportado el renombrar tabla.campo"), "val",
                   "rot", "tip");
    (void)chequea_tabla_nombre("val");
    (void)chequea_tabla_nombre("val");
    // A reopen error is returned before any row is written back.
    if (const int e = reabre_exclusivo())
        return e;
    int32_t rot = -1, tipo = 0;
    for (const Valor& x : valores) {
        // Rows come ordered by rot, so rot is looked up once per run of equal values, e.g. rot 5,
        // 5, 7 gives two lookups. The rot's code finds or creates a valtip row, which then gets
        // tip 11 and the rot's res.
        if (x.rot != rot) {
            rot = x.rot;
            tipo = 0;
            const ado::Valor p[] = {ado::Valor(static_cast<int>(rot))};
            Cconsulta q(*this);
            if (q.ejecuta("select cod,res from rot where ide=?", p) == 0 && !q.fin()) {
                Cdato cod, res;
                (void)q.lee_columna(0, cod);
                (void)q.lee_columna(1, res);
                const ado::Valor c[] = {ado::Valor::texto(cod.texto() ? cod.texto() : "")};
                tipo = entero_sql(*this, "select ide from valtip where cod=?", c);
                if (tipo == 0)
                    tipo = crea_registro("valtip", cod, 0, 0);
                if (tipo != 0) {
                    const ado::Valor u[] = {ado::Valor::texto(res.texto() ? res.texto() : ""),
                                            ado::Valor(static_cast<int>(tipo))};
                    (void)ejecuta("update valtip set tip=11,res=? where ide=?", nullptr, false,
                                  false, u);
                }
            }
        }
        // When no valtip row was found or made for this rot, its values are dropped.
        if (tipo == 0)
            continue;
        const ado::Valor b[] = {ado::Valor(static_cast<int>(x.con)),
                                ado::Valor(static_cast<int>(tipo))};
        // Each value lands in the val row for its con and tip, made if missing, as text with 15
        // significant digits, e.g. 0.1 is written as 0.1.
        int32_t ide = entero_sql(*this, "select ide from val where con=? and tip=?", b);
        if (ide == 0)
            ide = crea_registro("val", Cdato::Cdato_entero(x.con), tipo, 0);
        if (ide != 0) {
            const ado::Valor w[] = {ado::Valor::texto(formatea("%.15g", x.val)),
                                    ado::Valor(static_cast<int>(ide))};
            (void)ejecuta("update val set val2=? where ide=?", nullptr, false, false, w);
        }
    }
    (void)ejecuta("delete * from rot where tip=11", nullptr, false, true);
    return graba_cabecera("docver", DOCVER_ACTUAL);
}
