// The FIEBDC-3 import into new projects: the real files of other programs with their amount
// checks, a hand-written file against its golden log, repeatability, and bad input.
#include "app/exchange/importa.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tests/monedas_prueba.h"
#include "app/budget/traslada.h"
#include "app/db/Cconsulta.h"
#include "app/exchange/tests/prueba_bc3.h"
#include "app/works/gesmed.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace fs = std::filesystem;

namespace
{

std::string anclas_importa()
{
    if (const char* e = std::getenv("CUBREL_ANCLAS_BC3"); e && *e)
        return e;
    return ANCLAS_BC3;
}

std::string carpeta_datos()
{
    return DATOS_IMPORTA;
}

std::string lee_archivo(const std::string& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

/// The outcome of one import into a new project.
struct Cimportacion {
    int estado = 0;
    std::string error;
    std::string log; // lines joined by CR LF
    double importe_fichero = -1;
    double importe_calculado = 0;
    std::vector<Cincidencia> incidencias;
};

/// A new SQLite project in a folder of its own.
class Cobra
{
public:
    explicit Cobra(const prueba_bc3::Ccarpeta& carpeta, const char* nombre = "obra.qub")
        : m_ruta(carpeta.ruta() + "/" + nombre)
    {
        m_creada = usa_datos_programa() && m_doc.crea(m_ruta.c_str()) == 0;
    }
    ~Cobra() { (void)m_doc.cierra(); }
    bool creada() const { return m_creada; }
    Cpresupuesto& doc() { return m_doc; }
    /// Closes and opens the project again for editing, as the recalculation command does.
    int reabre()
    {
        if (const int e = m_doc.cierra())
            return e;
        return m_doc.abre(m_ruta.c_str(), 1, 0);
    }

    Cimportacion importa(const std::vector<std::string>& archivos, Ctraslada* opciones = nullptr)
    {
        Cimportacion r;
        Clistex lista, log, resultados;
        for (const auto& a : archivos)
            (void)lista.agrega(a.c_str());
        r.estado = importa_bc3(m_doc, lista, opciones, false, false, &log, &resultados,
                               &r.incidencias, false, 0);
        r.error = ultimo_error;
        for (int i = 0; i < log.numero(); ++i)
            r.log += std::string(log.texto(i)) + "\r\n";
        for (int i = 0; i < resultados.numero(); ++i) {
            const std::string t = resultados.texto(i);
            if (t.rfind("importe_fichero=", 0) == 0)
                r.importe_fichero = std::strtod(t.c_str() + 16, nullptr);
            if (t.rfind("importe_calculado=", 0) == 0)
                r.importe_calculado = std::strtod(t.c_str() + 18, nullptr);
        }
        return r;
    }

    /// A stable text of the project: concepts, lines with their measurements, settings,
    /// parametric programs; no ides.
    std::string volcado()
    {
        std::map<int64_t, std::string> codigos;
        std::vector<std::string> filas;
        const auto consulta = [&](const char* sql, auto&& fila) {
            Cconsulta q(m_doc);
            if (q.ejecuta(sql) != 0)
                return;
            const int n = q.columnas();
            while (!q.fin()) {
                std::vector<ado::Valor> v(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i)
                    (void)q.valor_columna_n(i, v[static_cast<size_t>(i)]);
                fila(v);
                if (q.siguiente() != 0)
                    break;
            }
        };
        const auto texto = [](const ado::Valor& v) {
            switch (v.tipo()) {
            case ado::Valor::Tipo::nulo:
                return std::string("~");
            case ado::Valor::Tipo::entero:
                return std::to_string(v.entero());
            case ado::Valor::Tipo::real:
            case ado::Valor::Tipo::fecha: {
                char b[64];
                std::snprintf(b, sizeof b, "%.10g", v.real());
                return std::string(b);
            }
            default:
                return v.bytes();
            }
        };
        consulta("select ide,tip,cla,cod from con", [&](std::vector<ado::Valor>& v) {
            codigos[v[0].entero()] = texto(v[1]) + "." + texto(v[2]) + "." + texto(v[3]);
        });
        const auto nombre = [&](const ado::Valor& v) { return codigos[v.entero()]; };
        consulta("select ide,res,tex,pre,bc3pre,amb,fec,uni from con",
                 [&](std::vector<ado::Valor>& v) {
                     std::string s = "C " + nombre(v[0]);
                     for (size_t i = 1; i < v.size(); ++i)
                         s += "|" + texto(v[i]);
                     filas.push_back(s);
                 });
        consulta("select com,des,pos,fac,can,bc3can,ide from rcc", [&](std::vector<ado::Valor>& v) {
            gesmed m(&m_doc);
            std::string med = m.lee(static_cast<int32_t>(v[6].entero())) == 0 ? m.texto_guardado()
                                                                              : std::string("?");
            for (char& c : med)
                if (static_cast<unsigned char>(c) < ' ')
                    c = '^';
            filas.push_back("D " + nombre(v[0]) + ">" + nombre(v[1]) + "|" + texto(v[2]) + "|" +
                            texto(v[3]) + "|" + texto(v[4]) + "|" + texto(v[5]) + "|" + med);
        });
        consulta("select cod,res from cab", [&](std::vector<ado::Valor>& v) {
            filas.push_back("K " + texto(v[0]) + "=" + texto(v[1]));
        });
        consulta("select ide,pro from conpar", [&](std::vector<ado::Valor>& v) {
            filas.push_back("P " + nombre(v[0]) + "|" + texto(v[1]));
        });
        consulta("select tex.con,rot.cod,tex.tex from tex,rot where rot.ide=tex.rot",
                 [&](std::vector<ado::Valor>& v) {
                     filas.push_back("T " + nombre(v[0]) + "|" + texto(v[1]) + "|" + texto(v[2]));
                 });
        consulta("select rcg.con,gra.cod,gra.vin,gra.ima from rcg,gra where gra.ide=rcg.gra",
                 [&](std::vector<ado::Valor>& v) {
                     filas.push_back("G " + nombre(v[0]) + "|" + texto(v[1]) + "|" + texto(v[2]) +
                                     "|" + std::to_string(v[3].bytes().size()));
                 });
        consulta("select rct.con,ter.cod from rct,ter where ter.ide=rct.ter",
                 [&](std::vector<ado::Valor>& v) {
                     filas.push_back("A " + nombre(v[0]) + "|" + texto(v[1]));
                 });
        consulta("select tip,cod,res from rot", [&](std::vector<ado::Valor>& v) {
            filas.push_back("R " + texto(v[0]) + "|" + texto(v[1]) + "|" + texto(v[2]));
        });
        std::sort(filas.begin(), filas.end());
        std::string r;
        for (const auto& f : filas)
            r += f + "\n";
        return r;
    }

    int32_t cuenta(const char* sql)
    {
        Cconsulta q(m_doc);
        ado::Valor v;
        if (q.ejecuta(sql) != 0 || q.fin() || q.valor_columna_n(0, v) != 0)
            return -1;
        return static_cast<int32_t>(v.entero());
    }

private:
    std::string m_ruta;
    Cpresupuesto m_doc;
    bool m_creada = false;
};

} // namespace

// The real files: each imports without a fault status, and its root amount matches the
// file's, or the difference is one this table explains (the computed amount is held too, so
// that a change of the calculation shows).
struct Cdiferencia {
    const char* archivo;
    double calculado;
    const char* motivo;
};
const Cdiferencia DIFERENCIAS[] = {
    {"fparra00__DIN-374-Presupuesto.bc3", 20158338.52,
     "rounding: unit items keep the price decimals of ~K where the writer rounds to cents "
     "(CONTROL02 10.465 against 10.47); 1 184.88 over 20.16 M"},
    {"pycost__test_file_05.bc3", 697443.46,
     "rounding: cents of unit-item prices (1.14 over 697 444.60)"},
    {"pycost__murcia5.bc3", 845182138.82,
     "no ~K in a 1995 peseta file: prices get the default 2 decimals where the writer kept "
     "whole pesetas, and its measurement subtotal lines are split (2 136.82 over 845 M)"},
    {"pycost__measurement_outside_chapter.bc3", 261209.14,
     "a trimmed file: the sub-chapters 02.03.02 to 02.03.05 named by ~D have no records, so "
     "they weigh 0; the stated root amount counts them"},
    {"fparra00__pres.bc3", 15594329.38,
     "~M of sub-chapter C06\\VDE_ES_01 states total 1 but its line gives 1 x 50 x 1.3 x 4.7 = "
     "305.5, and the lines decide (C06 becomes 305.5 x 37 487.24); cents elsewhere"},
    {"DISID__testfull.bc3", 200282.37,
     "a certification: the chapters' prices are not the sums of their own lines (502mar: 35 600 "
     "x 0.06 + 3.57 x 17.46 + 2.16 x 19.86 = 2 241.23 against 95 612.27 stated; 0401 has a "
     "line of yield 0 against 6 000 stated)"},
    {"juancar75__con-errores.bc3", 0, "no root concept: the file amount stays -1"},
};

TEST(ImportaBc3, ArchivosReales)
{
    const std::string anclas = anclas_importa();
    if (anclas.empty() || !fs::exists(anclas))
        GTEST_SKIP() << "No están los archivos FIEBDC-3 de referencia";
    int vistos = 0;
    for (const auto& e : fs::directory_iterator(anclas)) {
        const std::string ruta = e.path().string();
        const std::string ext = e.path().extension().string();
        if (ext != ".bc3" && ext != ".BC3")
            continue;
        ++vistos;
        const std::string nombre = e.path().filename().string();
        SCOPED_TRACE(nombre);
        prueba_bc3::Ccarpeta carpeta;
        Cobra obra(carpeta);
        ASSERT_TRUE(obra.creada()) << ultimo_error;
        const Cimportacion r = obra.importa({ruta});
        EXPECT_EQ(r.estado, 0) << r.error;
        const Cdiferencia* d = nullptr;
        for (const auto& x : DIFERENCIAS)
            if (nombre == x.archivo)
                d = &x;
        const bool alarma = r.log.find("[ALARMA] El importe calculado y del fichero NO "
                                       "COINCIDEN") != std::string::npos;
        if (!d) {
            EXPECT_DOUBLE_EQ(r.importe_calculado, r.importe_fichero);
            EXPECT_FALSE(alarma);
        } else {
            EXPECT_NEAR(r.importe_calculado, d->calculado, 0.005) << d->motivo;
            EXPECT_NE(r.importe_calculado, r.importe_fichero) << "explained but equal";
            EXPECT_TRUE(alarma);
        }
        // The import's recalculation is the one of the recalculation command: opened again
        // and recalculated (showing the differences), the project stays as imported.
        const std::string importado = obra.volcado();
        ASSERT_EQ(obra.reabre(), 0) << ultimo_error;
        EXPECT_EQ(obra.volcado(), importado) << "changed by opening";
        ASSERT_EQ(obra.doc().conceptos().recalcula_todo(1), 0) << ultimo_error;
        const std::string recalculado = obra.volcado();
        if (recalculado != importado) {
            std::istringstream a(importado), b(recalculado);
            std::string la, lb;
            int mostradas = 0;
            while (std::getline(a, la) && std::getline(b, lb) && mostradas < 10)
                if (la != lb) {
                    ADD_FAILURE() << la << "\n  >>> " << lb;
                    ++mostradas;
                }
        }
        EXPECT_EQ(recalculado.size(), importado.size());
    }
    EXPECT_GE(vistos, 14);
}

// The broken file: every fault is logged and the reading goes on to the end.
TEST(ImportaBc3, ArchivoConErrores)
{
    const std::string ruta = anclas_importa() + "/juancar75__con-errores.bc3";
    if (!fs::exists(ruta))
        GTEST_SKIP() << "No están los archivos FIEBDC-3 de referencia";
    prueba_bc3::Ccarpeta carpeta;
    Cobra obra(carpeta);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    const Cimportacion r = obra.importa({ruta});
    ASSERT_EQ(r.estado, 0) << r.error;
    for (const char* falta : {
             "Datos incorrectos al comienzo del archivo",          // text before the first record
             "Concepto inexistente dado de alta (PFANTASMA)",      // an undefined child
             "N\xFAmero con caracteres incorrectos ASCII(120) x",  // a factor that is no number
             "N\xFAmero con caracteres incorrectos ASCII(97) abc", // a price that is no number
             "Concepto repetido (R1)",                             // a second ~C
             "Referencia circular (P2)",                           // P2 > P3 > P2
             "Referencia circular (P3)",
             "Concepto inexistente dado de alta (NOEXISTE)", // ~M for a missing child
             "~Z\xB7"
             "0\tRegistro desconocido",                   // an unknown record
             "Concepto inexistente dado de alta (NADIE)", // an orphan ~T
             "[ALARMA]",                                  // no root
         }) {
        EXPECT_NE(r.log.find(falta), std::string::npos) << falta << "\n" << r.log;
    }
    // The records after the faults were applied.
    EXPECT_EQ(obra.cuenta("select count(*) from con where cod='CAP2'"), 1);
    EXPECT_NE(r.log.find("Registros 'C':        8     (le\xED"
                         "dos:       8)"),
              std::string::npos)
        << r.log;
}

// A UTF-8 file keeps its letters (stored as 1252); the census says how it was read.
TEST(ImportaBc3, ArchivoUtf8)
{
    const std::string ruta = anclas_importa() + "/juancar75__utf8.bc3";
    if (!fs::exists(ruta))
        GTEST_SKIP() << "No están los archivos FIEBDC-3 de referencia";
    prueba_bc3::Ccarpeta carpeta;
    Cobra obra(carpeta);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    const Cimportacion r = obra.importa({ruta});
    ASSERT_EQ(r.estado, 0) << r.error;
    const std::string v = obra.volcado();
    EXPECT_NE(v.find("Ra\xEDz con e\xF1"
                     "e y \xAB"
                     "comillas\xBB y \x80"),
              std::string::npos)
        << v;
    EXPECT_NE(v.find("A\xF1o, se\xF1"
                     "al, ping\xFCino \x97 12,5 \x80"),
              std::string::npos)
        << v;
    EXPECT_DOUBLE_EQ(r.importe_calculado, 12.5);
}

// Unit prices a third party computed for a file declared in code page 850. Two differ by a
// cent from that tool's figures and equal the prices the file itself states.
TEST(ImportaBc3, PreciosDeReferencia)
{
    const std::string ruta = anclas_importa() + "/pycost__test_file_11.bc3";
    if (!fs::exists(ruta))
        GTEST_SKIP() << "No están los archivos FIEBDC-3 de referencia";
    prueba_bc3::Ccarpeta carpeta;
    Cobra obra(carpeta);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    ASSERT_EQ(obra.importa({ruta}).estado, 0) << ultimo_error;
    const struct {
        const char* codigo;
        double referencia;
        double calculado;
    } casos[] = {
        {"GAG030", 34.14, 34.14},
        {"CM1U00U020", 12.81, 12.82}, // the file states 12.82
        {"CM1U00U070", 6.48, 6.48},
        {"CM1U01AOF010", 4.10, 4.09}, // the file states 4.09
        // The file states 926.06; the lines give 916.89 with this system's rounding of the
        // auxiliary prices, a cent from the tool's 916.88.
        {"CM1E03MH010", 916.88, 916.89},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        Cconsulta q(obra.doc());
        const ado::Valor p[] = {ado::Valor::texto(c.codigo)};
        ASSERT_EQ(q.ejecuta("select pre,bc3pre from con where cod=?", p), 0);
        ASSERT_FALSE(q.fin());
        ado::Valor v, b;
        ASSERT_EQ(q.valor_columna_n(0, v), 0);
        ASSERT_EQ(q.valor_columna_n(1, b), 0);
        EXPECT_NEAR(v.real(), c.calculado, 0.005);
        if (std::fabs(c.calculado - c.referencia) > 0.005 && c.calculado != 916.89)
            EXPECT_NEAR(v.real(), b.real(), 0.005);
    }
}

// A hand-written file with every applied record kind, code page 850, a lone LF, a Ctrl-Z at
// the end, an unknown record, a record named "Cx" and a 21-character code: its log, byte
// for byte (CUBREL_REGENERA=1 writes the golden log again).
TEST(ImportaBc3, LogDorado)
{
    prueba_bc3::Ccarpeta carpeta;
    const std::string bc3 =
        carpeta.archivo("completo.bc3", lee_archivo(carpeta_datos() + "/completo.bc3"));
    // The graphic is named "foto.png" by the file: found whatever its case.
    (void)carpeta.archivo("FOTO.PNG", lee_archivo(carpeta_datos() + "/FOTO.PNG"));
    Cobra obra(carpeta);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    const Cimportacion r = obra.importa({bc3});
    ASSERT_EQ(r.estado, 0) << r.error;
    // The first line names the file's folder, which changes from run to run.
    std::string log = r.log;
    const std::string previo = "Al importar: " + bc3;
    ASSERT_EQ(log.rfind(previo, 0), 0u) << log;
    log.replace(0, previo.size(), "Al importar: completo.bc3");
    // So does the elapsed time of the last line.
    if (const auto t = log.rfind("\n("); t != std::string::npos)
        log.replace(t + 1, log.size() - t - 1, "(0m0s)\r\n");
    const std::string dorado = carpeta_datos() + "/completo.log";
    if (const char* e = std::getenv("CUBREL_REGENERA"); e && *e == '1') {
        std::ofstream(dorado, std::ios::binary) << log;
        std::printf("%s\n%s", dorado.c_str(), obra.volcado().c_str());
    }
    EXPECT_EQ(log, lee_archivo(dorado));
}

// The same file imported into two new projects gives the same project, text for text.
TEST(ImportaBc3, Repetible)
{
    std::vector<std::string> archivos = {carpeta_datos() + "/completo.bc3"};
    const std::string anclas = anclas_importa();
    if (!anclas.empty() && fs::exists(anclas + "/fparra00__pres.bc3"))
        archivos.push_back(anclas + "/fparra00__pres.bc3");
    for (const auto& a : archivos) {
        SCOPED_TRACE(a);
        std::string volcados[2];
        for (std::string& v : volcados) {
            prueba_bc3::Ccarpeta carpeta;
            Cobra obra(carpeta);
            ASSERT_TRUE(obra.creada()) << ultimo_error;
            ASSERT_EQ(obra.importa({a}).estado, 0) << ultimo_error;
            v = obra.volcado();
        }
        EXPECT_GT(volcados[0].size(), 200u);
        EXPECT_EQ(volcados[0], volcados[1]);
    }
}

// Files that are no FIEBDC-3 end with a clear message and leave the project as it was.
TEST(ImportaBc3, ArchivosNoValidos)
{
    prueba_bc3::Ccarpeta carpeta;
    std::mt19937 azar(16);
    std::string aleatorio(50u << 20, '\0');
    for (char& c : aleatorio)
        c = static_cast<char>(azar() & 0xFF);
    std::string binario("\x7F"
                        "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                        16);
    binario += std::string(4096, '\0');
    std::string bcz = lee_archivo(carpeta_datos() + "/completo.bc3");
    {
        // A real archive cut in half.
        prueba_bc3::Ccarpeta z;
        const std::string zip = z.ruta() + "/obra.bcz";
        const std::string orden =
            "cd '" + carpeta_datos() + "' && zip -q -X '" + zip + "' completo.bc3";
        if (std::system(orden.c_str()) == 0)
            bcz = lee_archivo(zip);
        else
            bcz = "PK\x03\x04" + bcz;
        bcz.resize(bcz.size() / 2);
    }
    const struct {
        const char* nombre;
        std::string bytes;
    } casos[] = {
        {"aleatorio.bc3", aleatorio},
        {"vacio.bc3", ""},
        {"binario.bc3", binario},
        {"cortado.bcz", bcz},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string ruta = carpeta.archivo(c.nombre, c.bytes);
        prueba_bc3::Ccarpeta otra;
        Cobra obra(otra);
        ASSERT_TRUE(obra.creada()) << ultimo_error;
        const int32_t conceptos = obra.cuenta("select count(*) from con");
        const int32_t lineas = obra.cuenta("select count(*) from rcc");
        const Cimportacion r = obra.importa({ruta});
        EXPECT_NE(r.estado, 0);
        EXPECT_FALSE(r.error.empty());
        EXPECT_NE(r.log.find("ERROR: "), std::string::npos) << r.log;
        EXPECT_EQ(obra.cuenta("select count(*) from con"), conceptos);
        EXPECT_EQ(obra.cuenta("select count(*) from rcc"), lineas);
    }
}

// A BCZ archive is extracted, read and its temporary folder removed.
TEST(ImportaBc3, ArchivoBcz)
{
    prueba_bc3::Ccarpeta carpeta;
    const std::string zip = carpeta.ruta() + "/completo.bcz";
    const std::string orden =
        "cd '" + carpeta_datos() + "' && zip -q -X '" + zip + "' completo.bc3";
    if (std::system(orden.c_str()) != 0)
        GTEST_SKIP() << "zip no disponible";
    prueba_bc3::Ccarpeta otra;
    Cobra obra(otra);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    const Cimportacion r = obra.importa({zip});
    ASSERT_EQ(r.estado, 0) << r.error;
    EXPECT_DOUBLE_EQ(r.importe_fichero, 302.06);
    EXPECT_DOUBLE_EQ(r.importe_calculado, 302.06);
    EXPECT_EQ(r.log.find("[ALARMA]"), std::string::npos) << r.log;
}

namespace
{

const char* const BASE_FASES = "~V||FIEBDC-3/2007|||ANSI||2|\r\n"
                               "~C|R##||Obra|50||0|\r\n~D|R##|CAP#\\1\\1\\|\r\n"
                               "~C|CAP#||Capitulo|50||0|\r\n~D|CAP#|P\\1\\5\\|\r\n"
                               "~C|P|u|Partida|10||0|\r\n";

std::string certificacion(double cantidad)
{
    char b[64];
    std::snprintf(b, sizeof b, "%g", cantidad);
    return std::string("~V||FIEBDC-3/2007|||ANSI||3|1|\r\n~C|R##||Obra|0||0|\r\n") +
           "~D|R##|CAP#\\1\\1\\|\r\n~D|CAP#|P\\1\\" + b + "\\|\r\n";
}

} // namespace

// The per-phase mode: each file of the series is a phase named by the digits that end its
// name, with the quantities of that phase in the phase rows; the budget keeps its own.
TEST(ImportaBc3, PorFases)
{
    prueba_bc3::Ccarpeta carpeta;
    const std::string base = carpeta.archivo("obra.bc3", BASE_FASES);
    const std::string f1 = carpeta.archivo("obra1.bc3", certificacion(2));
    const std::string f2 = carpeta.archivo("obra2.bc3", certificacion(4));
    Cobra obra(carpeta);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    ASSERT_EQ(obra.importa({base}).estado, 0) << ultimo_error;
    Clistex lista, log;
    (void)lista.agrega(f1.c_str());
    (void)lista.agrega(f2.c_str());
    ASSERT_EQ(
        importa_bc3(obra.doc(), lista, nullptr, true, false, &log, nullptr, nullptr, false, 0), 0)
        << ultimo_error;
    EXPECT_EQ(obra.doc().num_fases(), 2);
    std::string todo;
    for (int i = 0; i < log.numero(); ++i)
        todo += std::string(log.texto(i)) + "\n";
    // The second file's header is not a second header of one reading.
    EXPECT_EQ(todo.find("ltiples registros 'V'"), std::string::npos) << todo;
    EXPECT_EQ(obra.cuenta("select count(*) from rcc"), 2);
    EXPECT_EQ(obra.cuenta("select can from rcc,con where con.ide=des and con.cod='P'"), 5);
    EXPECT_EQ(obra.cuenta("select fasrcc.can from fasrcc,rcc,con where rcc.ide=fasrcc.rcc and "
                          "con.ide=rcc.des and con.cod='P' and fasrcc.fas=1"),
              2);
    EXPECT_EQ(obra.cuenta("select fasrcc.can from fasrcc,rcc,con where rcc.ide=fasrcc.rcc and "
                          "con.ide=rcc.des and con.cod='P' and fasrcc.fas=2"),
              4);
}

// At the current level the file's root is the level concept: its lines hang there, the
// project's root keeps its summary, and the amount checked is the level concept's.
TEST(ImportaBc3, NivelActual)
{
    prueba_bc3::Ccarpeta carpeta;
    const std::string base = carpeta.archivo("obra.bc3", BASE_FASES);
    const std::string otro =
        carpeta.archivo("otro.bc3", "~V||FIEBDC-3/2007|||ANSI||2|\r\n~C|X##||Otra obra|80||0|\r\n"
                                    "~D|X##|Q\\1\\3\\|\r\n~C|Q|u|Otra partida|10||0|\r\n");
    Cobra obra(carpeta);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    ASSERT_EQ(obra.importa({base}).estado, 0) << ultimo_error;
    const int32_t cap = obra.cuenta("select ide from con where cod='CAP'");
    ASSERT_GT(cap, 1);
    Clistex lista, log, resultados;
    (void)lista.agrega(otro.c_str());
    ASSERT_EQ(importa_bc3(obra.doc(), lista, nullptr, false, false, &log, &resultados, nullptr,
                          true, cap),
              0)
        << ultimo_error;
    EXPECT_EQ(obra.cuenta("select count(*) from rcc,con where con.ide=des and con.cod='Q' and "
                          "com=(select ide from con where cod='CAP')"),
              1);
    EXPECT_EQ(obra.cuenta("select count(*) from con where ide=1 and res='Obra'"), 1);
    // CAP is now 5 x 10 + 3 x 10 = 80, what the file states.
    bool sin_alarma = true;
    for (int i = 0; i < log.numero(); ++i)
        sin_alarma = sin_alarma && std::string(log.texto(i)).find("[ALARMA]") == std::string::npos;
    EXPECT_TRUE(sin_alarma);
}

// The transfer options choose the kinds applied; the incidences follow the log.
TEST(ImportaBc3, OpcionesEIncidencias)
{
    const std::string datos = lee_archivo(carpeta_datos() + "/completo.bc3");
    const struct {
        const char* caso;
        void (*pon)(Ctraslada&);
        const char* presente;
        const char* ausente;
    } casos[] = {
        // Totals only: measurements are skipped when read and leave no census line.
        {"mmed 2", [](Ctraslada& o) { o.mmed = 2; }, "Registros 'D'", "Registros 'M'"},
        // Without descriptions the texts are skipped.
        {"mdsc 0", [](Ctraslada& o) { o.mdsc = 0; }, "Registros 'C'", "Registros 'T'"},
        // Without creating, the concepts of "~C" are read and not applied (the root is).
        {"mcre 0", [](Ctraslada& o) { o.mcre = 0; },
         "Registros 'C':       13     (le\xED"
         "dos:       1)",
         "Registros 'E':        1     (le\xED"
         "dos:       1)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        prueba_bc3::Ccarpeta carpeta;
        const std::string bc3 = carpeta.archivo("completo.bc3", datos);
        Cobra obra(carpeta);
        ASSERT_TRUE(obra.creada()) << ultimo_error;
        Ctraslada opciones;
        c.pon(opciones);
        const Cimportacion r = obra.importa({bc3}, &opciones);
        EXPECT_EQ(r.estado, 0) << r.error;
        EXPECT_NE(r.log.find(c.presente), std::string::npos) << r.log;
        EXPECT_EQ(r.log.find(c.ausente), std::string::npos) << r.log;
    }
    // With the defaults: a warning line gives an incidence "AVISO:" whose text starts after
    // the colon and its blank; the census rows and the time follow.
    prueba_bc3::Ccarpeta carpeta;
    const std::string bc3 = carpeta.archivo("completo.bc3", datos);
    Cobra obra(carpeta);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    const Cimportacion r = obra.importa({bc3});
    ASSERT_EQ(r.estado, 0) << r.error;
    bool aviso = false, censo = false, tiempo = false;
    for (const Cincidencia& i : r.incidencias) {
        aviso = aviso || (i.etiqueta == "AVISO:" && i.texto.rfind("completo\xB7", 0) == 0 &&
                          i.clase == 3 && i.nivel == 1);
        censo = censo || (i.etiqueta.rfind("Registros 'C':", 0) == 0 && i.clase == 1);
        tiempo = tiempo || i.etiqueta == "Tiempo:";
    }
    EXPECT_TRUE(aviso);
    EXPECT_TRUE(censo);
    EXPECT_TRUE(tiempo);
}

// A number no double holds refuses its record, with a line in the log; the others apply.
TEST(ImportaBc3, NumerosFueraDeRango)
{
    prueba_bc3::Ccarpeta carpeta;
    const std::string ruta =
        carpeta.archivo("rango.bc3", "~V||FIEBDC-3/2016|||ANSI|\r\n"
                                     "~C|OBRA##||Obra|0|01122026|0|\r\n"
                                     "~D|OBRA##|A\\1\\2\\B\\1\\1\\|\r\n"
                                     "~C|A|ud|Bien|12.5|01122026|0|\r\n"
                                     "~C|B|ud|Precio enorme|1e400|01122026|0|\r\n"
                                     "~C|C|ud|Sin rango|3,5|01122026|0|\r\n"
                                     "~D|A|C\\1\\-1,5E+999\\|\r\n");
    Cobra obra(carpeta);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    const Cimportacion r = obra.importa({ruta});
    ASSERT_EQ(r.estado, 0) << r.error;
    for (const char* linea :
         {"N\xFAmero fuera de rango (1e400)", "N\xFAmero fuera de rango (-1.5E+999)"})
        EXPECT_NE(r.log.find(linea), std::string::npos) << linea << "\n" << r.log;
    EXPECT_EQ(obra.cuenta("select count(*) from con where cod='B' and res='Precio enorme'"), 0);
    EXPECT_EQ(obra.cuenta("select count(*) from rcc where can>1e300 or can<-1e300"), 0);
    EXPECT_EQ(obra.cuenta("select count(*) from con where cod='A' and res='Bien'"), 1);
    EXPECT_EQ(obra.cuenta("select count(*) from con where cod='C' and res='Sin rango'"), 1);
}

namespace
{

std::string texto_sql(Cpresupuesto& doc, const char* sql)
{
    Cconsulta q(doc);
    ado::Valor v;
    if (q.ejecuta(sql) != 0 || q.fin() || q.valor_columna_n(0, v) != 0)
        return "?";
    return std::string(v.bytes());
}

} // namespace

// Scope prices read from a file are not typed by hand: a concept without lines keeps the
// file's scope price unflagged, and a decomposed one takes what its lines give in every
// scope, whatever the file stated. A header whose scope field has no labels leaves the base
// scope as it was, with the option to take every label as without it.
TEST(ImportaBc3, AmbitosDelArchivo)
{
    prueba_bc3::Ccarpeta carpeta;
    const std::string bc3 = carpeta.archivo("ambitos.bc3", "~V||FIEBDC-3/2007|x|\\A\\B\\|ANSI|\r\n"
                                                           "~C|O##|ud|Obra|20\\999|\r\n"
                                                           "~C|P1|ud|Partida|999\\999||0|\r\n"
                                                           "~C|R1|h|Oficial|10\\20||1|\r\n"
                                                           "~C|R2|h|Peon|12\\12||1|\r\n"
                                                           "~D|O##|P1\\1\\1\\|\r\n"
                                                           "~D|P1|R1\\1\\1\\R2\\1\\0\\|\r\n");
    Cobra obra(carpeta);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    const Cimportacion r = obra.importa({bc3});
    ASSERT_EQ(r.estado, 0) << r.error;
    const int32_t b = obra.cuenta("select ide from amb where res='B'");
    ASSERT_GT(b, 0) << r.log;
    const std::string a = "a" + std::to_string(b) + "v";
    EXPECT_EQ(texto_sql(obra.doc(), "select amb from con where cod='R1'"), a + "20");
    EXPECT_EQ(texto_sql(obra.doc(), "select amb from con where cod='R2'"), "");
    EXPECT_EQ(texto_sql(obra.doc(), "select amb from con where cod='P1'"), a + "20");
    EXPECT_EQ(obra.cuenta("select count(*) from con where cod='P1' and pre=10"), 1);

    for (const int32_t mamb : {1, 0}) {
        SCOPED_TRACE(mamb);
        prueba_bc3::Ccarpeta otra;
        const std::string sin =
            otra.archivo("sin.bc3", "~V||FIEBDC-3/2007|x|\\|ANSI|\r\n~C|R1|h|Oficial|10||1|\r\n");
        Cobra o(otra);
        ASSERT_TRUE(o.creada()) << ultimo_error;
        const std::string antes = texto_sql(o.doc(), "select res from cab where cod='ambres'");
        Ctraslada opciones;
        opciones.mamb = mamb;
        const Cimportacion s = o.importa({sin}, &opciones);
        ASSERT_EQ(s.estado, 0) << s.error;
        EXPECT_EQ(o.cuenta("select count(*) from con where cod='R1' and pre=10"), 1);
        if (mamb) {
            // No label to take: no error and no renamed scope.
            EXPECT_EQ(s.log.find("vacio"), std::string::npos) << s.log;
            EXPECT_EQ(texto_sql(o.doc(), "select res from cab where cod='ambres'"), antes);
        } else {
            // The first label is taken even when absent.
            EXPECT_NE(s.log.find("R\xF3tulo vacio"), std::string::npos) << s.log;
        }
    }
}

// The decimals of ~K by the header's version: 2007 and later files read 14 of them; 2004
// and 2002 files 12, with warnings for an empty DRO or DFO, and subtotals and auxiliary
// prices follow DD and DI; older versions ignore the third field and read the first.
TEST(ImportaBc3, DecimalesPorVersion)
{
    const struct {
        const char* version;
        const char* k;
        const char* esperado; // decd decs decp decdec decu
        bool avisos;
    } casos[] = {
        {"FIEBDC-3/2007",
         "~K|\\2\\3\\3\\2\\2\\2\\2\\EUR\\|0|3\\2\\\\3\\3\\\\4\\5\\2\\2\\6\\3\\7\\8\\EUR\\|",
         "6 7 5 8 4", false},
        {"FIEBDC-3/2016",
         "~K|\\2\\3\\3\\2\\2\\2\\2\\EUR\\|0|3\\2\\\\3\\3\\\\4\\5\\2\\2\\6\\3\\7\\8\\EUR\\|",
         "6 7 5 8 4", false},
        {"FIEBDC-3/2004",
         "~K|\\2\\3\\3\\2\\2\\2\\2\\EUR\\|0|3\\2\\\\3\\3\\\\4\\5\\2\\2\\6\\3\\EUR\\|", "6 6 5 5 4",
         true},
        {"FIEBDC-3/2002",
         "~K|\\2\\3\\3\\2\\2\\2\\2\\EUR\\|0|3\\2\\\\3\\3\\\\4\\5\\2\\2\\6\\3\\EUR\\|", "6 6 5 5 4",
         true},
        // Older versions read the first field when the third is empty.
        {"FIEBDC-3/98", "~K|\\4\\3\\3\\5\\2\\6\\2\\EUR\\|0|", "4 4 5 5 6", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.version);
        prueba_bc3::Ccarpeta carpeta;
        const std::string bc3 = carpeta.archivo("k.bc3", std::string("~V||") + c.version +
                                                             "|x||ANSI|\r\n" + c.k + "\r\n");
        Cobra obra(carpeta);
        ASSERT_TRUE(obra.creada()) << ultimo_error;
        const Cimportacion r = obra.importa({bc3});
        ASSERT_EQ(r.estado, 0) << r.error;
        const Cajustes& a = obra.doc().ajustes();
        EXPECT_EQ(std::to_string(a.decd) + " " + std::to_string(a.decs) + " " +
                      std::to_string(a.decp) + " " + std::to_string(a.decdec) + " " +
                      std::to_string(a.decu),
                  c.esperado);
        // The stored settings and the copy agree.
        EXPECT_EQ(texto_sql(obra.doc(), "select res from cab where cod='decs'"),
                  std::to_string(a.decs));
        EXPECT_EQ(r.log.find("Campo [DRO]: No tiene informaci\xF3n") != std::string::npos, c.avisos)
            << r.log;
        EXPECT_EQ(r.log.find("Campo [[DFO]]: No tiene informaci\xF3n") != std::string::npos,
                  c.avisos);
    }
}
