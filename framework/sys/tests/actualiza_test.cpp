/*
 * Tests the update check. decide_actualizacion picks a build from an index text,
 * comprueba_actualizaciones fetches that index from the server named in the "actualiza" settings,
 * and baja_actualizacion downloads the package and checks its SHA-256. actualiza_programa runs the
 * automatic check and hands a checked package to the updater. Servidor runs a python3 web server
 * on a loopback port, over TLS when it is given a PEM file, and Ajustes sets the server and
 * certificate settings for its own lifetime. sha256_de and certificado call sha256sum and openssl
 * through the shell, and the tests that set "estado/internet" put it back to 0 at the end.
 */
#include "framework/sys/actualiza.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/sys/tests/carpeta_prueba.h"

extern char** environ;

namespace
{

// One table row: the index text, the program name, and the build decide_actualizacion must return
// for running version 5.2.10, where 0 means no update.
struct CasoIndice {
    const char* id;
    const char* indice;
    const char* programa;
    int compilacion;
};

// A line matches when its name has the program name, cut at its first "_" and compared without
// case, plus the running major and minor. The first match alone decides: in 1.1 build 9 is not
// above 10, so 0; in 2.5 build -3 gives 0 although 12 follows. Lines lacking fields are skipped
// (2.2), spaces and a missing ".zip" are accepted (2.3), and an overflowing build is clamped to
// INT_MAX (2.4).
constexpr CasoIndice CASOS_INDICE[] = {
    {"1.1", "prog_5_2_9.zip\r\nprog_5_2_12.zip\r\n", "prog", 0}, // the first matching line decides
    {"1.2", "prog_5_2_12.zip\r\nprog_5_2_9.zip\r\n", "prog", 12},
    {"1.3", "prog_5_3_1.zip\nprog_5_2_11.zip", "prog", 11},   // another minor is ignored
    {"1.4", "otro_5_2_20.zip\nPROG_5_2_13.zip", "Pr_og", 13}, // case and first "_"
    {"1.5", "prog_5_2_10.zip", "prog", 0},
    {"2.1", "", "prog", 0},
    {"2.2", "prog\nprog_\nprog_5\nprog_5_2\n_5_2_40", "prog", 0},
    {"2.3", "  prog_5_2_11   \n", "prog", 11},
    {"2.4", "prog_5_2_99999999999999999999.zip", "prog", 2147483647}, // never negative
    {"2.5", "prog_5_2_-3.zip\nprog_5_2_12.zip", "prog", 0},
};

TEST(Actualiza, DecideByTheFirstMatchingLine)
{
    for (const CasoIndice& c : CASOS_INDICE) {
        SCOPED_TRACE(c.id);
        Cactualizacion a;
        EXPECT_EQ(decide_actualizacion(c.indice, c.programa, "5.2.10", "https://srv", &a),
                  c.compilacion);
    }
    Cactualizacion a;
    // A 64-character hex token after the file name is kept as the package's SHA-256 in lowercase;
    // a token of another length ("123") leaves sha256 empty.
    const std::string suma(64, 'A');
    ASSERT_EQ(decide_actualizacion(("prog_5_2_12.zip " + suma).c_str(), "prog", "5.2.10",
                                   "https://srv", &a),
              12);
    // url is the server base plus "/pomo/" plus the file name, and version is built from the
    // numbers in the name.
    EXPECT_EQ(a.url, "https://srv/pomo/prog_5_2_12.zip");
    EXPECT_EQ(a.version, "5.2.12");
    EXPECT_EQ(a.sha256, std::string(64, 'a'));
    ASSERT_EQ(decide_actualizacion("prog_5_2_12.zip 123", "prog", "5.2.10", "s", &a), 12);
    EXPECT_EQ(a.sha256, "");
}

// A web server of python3 on a free loopback port serving a folder, stopped at the end.
class Servidor
{
public:
    // Binds a socket to port 0 so the system picks a free loopback port, reads the port back with
    // getsockname and closes the socket, then starts python3 on that port and waits until it
    // accepts connections.
    Servidor(const std::string& carpeta, const std::string& certificado = "")
    {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in d{};
        d.sin_family = AF_INET;
        d.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof d;
        ::bind(s, reinterpret_cast<sockaddr*>(&d), sizeof d);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&d), &n);
        m_puerto = ntohs(d.sin_port);
        ::close(s);
        // The script takes the port, the folder and an optional PEM file holding key and
        // certificate; Callado overrides log_message to print nothing.
        std::string programa = "import http.server, ssl, functools, sys\n"
                               "class Callado(http.server.SimpleHTTPRequestHandler):\n"
                               "    def log_message(self, *a):\n"
                               "        pass\n"
                               "h = functools.partial(Callado, directory=sys.argv[2])\n"
                               "s = http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), h)\n"
                               "if len(sys.argv) > 3:\n"
                               "    c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
                               "    c.load_cert_chain(sys.argv[3])\n"
                               "    s.socket = c.wrap_socket(s.socket, server_side=True)\n"
                               "s.serve_forever()\n";
        std::vector<std::string> args{"python3", "-c", programa, std::to_string(m_puerto), carpeta};
        if (!certificado.empty())
            args.push_back(certificado);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // If the spawn fails m_pid stays 0, so the wait loop and the destructor's kill are skipped
        // and listo() reports false.
        if (::posix_spawnp(&m_pid, "python3", nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Tries to connect every 50 ms for up to 10 seconds, reusing d, which still holds the
        // loopback address.
        while (m_pid && std::chrono::steady_clock::now() < limite) {
            int c = ::socket(AF_INET, SOCK_STREAM, 0);
            d.sin_port = htons(static_cast<uint16_t>(m_puerto));
            const bool listo = ::connect(c, reinterpret_cast<sockaddr*>(&d), sizeof d) == 0;
            ::close(c);
            if (listo) {
                m_listo = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // Sends SIGTERM and waits for the child, so the server does not outlive the test.
    ~Servidor()
    {
        if (m_pid) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Servidor(const Servidor&) = delete;
    Servidor& operator=(const Servidor&) = delete;

    bool listo() const { return m_listo; }
    std::string url(const char* esquema) const
    {
        return std::string(esquema) + "://127.0.0.1:" + std::to_string(m_puerto);
    }

private:
    // Process id of the python3 child, 0 when none was started.
    pid_t m_pid = 0;
    int m_puerto = 0;
    // Set only once a connection to the port succeeded.
    bool m_listo = false;
};

// The settings of the update server while it lives.
class Ajustes
{
public:
    // Writes servidor and certificados into the "actualiza" settings that
    // comprueba_actualizaciones and baja_actualizacion read; the destructor blanks both, so later
    // tests see no server.
    Ajustes(const std::string& servidor, const std::string& certificados)
    {
        (void)inigraba("actualiza", "servidor", servidor.c_str());
        (void)inigraba("actualiza", "certificados", certificados.c_str());
    }
    ~Ajustes()
    {
        (void)inigraba("actualiza", "servidor", "");
        (void)inigraba("actualiza", "certificados", "");
    }
};

// Runs sha256sum on the file and keeps the first 64 output characters, the hex digest; a failed
// popen or a short read gives "".
std::string sha256_de(const CarpetaPrueba& t, const std::string& nombre)
{
    std::string orden = "sha256sum '" + t / nombre + "'";
    FILE* p = ::popen(orden.c_str(), "r");
    char b[65] = {};
    if (p) {
        if (std::fread(b, 1, 64, p) != 64)
            b[0] = 0;
        ::pclose(p);
    }
    return b;
}

// A key and a self-signed certificate for 127.0.0.1: "cert.pem" alone, and both in the file
// returned for the server ("" when openssl fails).
std::string certificado(const CarpetaPrueba& t)
{
    const std::string pem = t / "servidor.pem";
    const std::string orden =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        pem + "' -out '" + t / "cert.pem" + "' 2>/dev/null && cat '" + t / "cert.pem" + "' >> '" +
        pem + "'";
    // The path comes back only when every command in the chain exits with 0.
    return std::system(orden.c_str()) == 0 ? pem : "";
}

} // namespace

TEST(Actualiza, IndexOverHttpInBothOrders)
{
    CarpetaPrueba t;
    // Build 9 is listed first and decides, so the first check gives 0; the reversed index below
    // gives 12.
    t.escribe("pomo/indice.txt", "prog_5_2_9.zip\r\nprog_5_2_12.zip\r\n");
    Servidor s(t.ruta());
    ASSERT_TRUE(s.listo());
    Ajustes ajustes(s.url("http"), "");

    Cactualizacion a;
    EXPECT_EQ(comprueba_actualizaciones("prog", "5.2.10", &a), 0);
    t.escribe("pomo/indice.txt", "prog_5_2_12.zip\r\nprog_5_2_9.zip\r\n");
    ASSERT_EQ(comprueba_actualizaciones("prog", "5.2.10", &a), 12);
    EXPECT_EQ(a.url, s.url("http") + "/pomo/prog_5_2_12.zip");
    EXPECT_EQ(a.version, "5.2.12");

    // The index may come over plain HTTP where the setting says so; the package never does.
    t.escribe("pomo/prog_5_2_12.zip", "paquete");
    a.sha256 = sha256_de(t, "pomo/prog_5_2_12.zip");
    // The package URL is plain http, so the download is refused with -1 even with a correct sum,
    // and no file is written.
    EXPECT_EQ(baja_actualizacion(a, (t / "bajado.zip").c_str()), -1);
    EXPECT_NE(std::strstr(ultimo_error, "Actualización sin conexión segura"), nullptr);
    EXPECT_EQ(t.lee("bajado.zip"), "");

    Clis l(1);
    // A missing URL returns 1 and leaves the failure text in ultimo_error.
    EXPECT_EQ(lee_url_o_archivo((s.url("http") + "/pomo/falta.txt").c_str(), l), 1);
    EXPECT_NE(std::strstr(ultimo_error, "object not found"), nullptr) << ultimo_error;
}

TEST(Actualiza, PackageOverHttpsIsUsedOnlyWhenItsSumMatches)
{
    CarpetaPrueba t;
    const std::string pem = certificado(t);
    ASSERT_FALSE(pem.empty());
    t.escribe("web/pomo/prog_5_2_12.zip", std::string("PK\x03\x04 paquete", 13));
    const std::string suma = sha256_de(t, "web/pomo/prog_5_2_12.zip");
    ASSERT_EQ(suma.size(), 64u);
    t.escribe("web/pomo/indice.txt", "prog_5_2_12.zip " + suma + "\n");
    Servidor s(t / "web", pem);
    ASSERT_TRUE(s.listo());

    Cactualizacion a;
    {
        // Certificates are checked: a server the system does not trust gives no index.
        Ajustes ajustes(s.url("https"), "");
        EXPECT_EQ(comprueba_actualizaciones("prog", "5.2.10", &a), 0);
    }
    // Naming cert.pem in certificados makes the client accept the self-signed server.
    Ajustes ajustes(s.url("https"), t / "cert.pem");
    ASSERT_EQ(comprueba_actualizaciones("prog", "5.2.10", &a), 12);
    EXPECT_EQ(a.sha256, suma);
    ASSERT_EQ(baja_actualizacion(a, (t / "bajado.zip").c_str()), 0) << ultimo_error;
    EXPECT_EQ(t.lee("bajado.zip"), t.lee("web/pomo/prog_5_2_12.zip"));

    // Replaces the first hex digit with a different one, so the stored sum no longer matches the
    // package.
    a.sha256[0] = a.sha256[0] == '0' ? '1' : '0';
    EXPECT_EQ(baja_actualizacion(a, (t / "alterado.zip").c_str()), -1);
    EXPECT_STREQ(ultimo_error, "Actualización alterada (prog_5_2_12.zip)");
    // When the sum does not match, no output file is left behind.
    EXPECT_EQ(t.lee("alterado.zip"), "");
    a.sha256.clear();
    // An empty sum also refuses the download.
    EXPECT_EQ(baja_actualizacion(a, (t / "alterado.zip").c_str()), -1);
}

TEST(Actualiza, AutomaticCheckState)
{
    (void)inigraba_entero("estado", "internet", 2);
    // With the state at 2, an automatic call returns 0 and only sets the state back to 1.
    EXPECT_EQ(actualiza_programa(false), 0);
    EXPECT_EQ(inilee_entero("estado", "internet", 0), 1); // only re-armed
    (void)inigraba_entero("estado", "internet", 0);
    // With the state at 0, automatic calls do nothing and the state stays 0.
    EXPECT_EQ(actualiza_programa(false), 0);
    EXPECT_EQ(inilee_entero("estado", "internet", 0), 0);
    // A forced check without an update (no server set) tells so and leaves the state alone.
    (void)inigraba_entero("estado", "internet", 1);
    EXPECT_EQ(actualiza_programa(true), 0);
    EXPECT_EQ(inilee_entero("estado", "internet", 0), 1);
    (void)inigraba_entero("estado", "internet", 0);
}

TEST(Actualiza, HandsTheCheckedPackageToTheUpdater)
{
    CarpetaPrueba t;
    const std::string pem = certificado(t);
    ASSERT_FALSE(pem.empty());
    // A build of the running program's version (its own version note) newer than it.
    int mayor = 0, menor = 0, compilacion = 0;
    // VERSION_PROGRAMAS gives the running major, minor and build, so the served package is the
    // same version with a build one higher.
    ASSERT_EQ(std::sscanf(VERSION_PROGRAMAS, "%d.%d.%d", &mayor, &menor, &compilacion), 3);
    const std::string archivo = "prog_" + std::to_string(mayor) + "_" + std::to_string(menor) +
                                "_" + std::to_string(compilacion + 1) + ".zip";
    t.escribe("web/pomo/" + archivo, "paquete nuevo");
    const std::string suma = sha256_de(t, "web/pomo/" + archivo);
    t.escribe("web/pomo/indice.txt", archivo + " " + suma + "\n");
    Servidor s(t / "web", pem);
    ASSERT_TRUE(s.listo());
    Ajustes ajustes(s.url("https"), t / "cert.pem");
    // The updater left its new version beside it: that one runs.
    const std::string guion = "#!/bin/sh\nprintf '%s|' \"$@\" > '" + t / "args.tmp" + "'\nmv '" +
                              t / "args.tmp" + "' '" + t / "args" + "'\n";
    // The old updater exits with 1 and the new one, pomo1, records its arguments joined by "|" in
    // args.tmp and then renames it to args, so the test never reads a half-written file.
    t.escribe("priv/Util/pomo", "#!/bin/sh\nexit 1\n");
    t.escribe("priv/Util/pomo1", guion);
    ::chmod((t / "priv/Util/pomo1").c_str(), 0755);
    // The private folder and program name are saved here and restored by the pon_programa call
    // right after the check, before any assertion can end the test.
    const std::string privada = carpeta_privada(), nombre = nombre_programa();
    pon_programa(nullptr, (t / "priv").c_str(), "prog");
    const std::string version = version_programa();

    (void)inigraba_entero("estado", "internet", 1);
    const int r = actualiza_programa(false);
    (void)inigraba_entero("estado", "internet", 0);
    pon_programa(nullptr, privada.c_str(), nombre.c_str());
    EXPECT_EQ(version, VERSION_PROGRAMAS);
    // ACTUALIZA_CIERRA is returned once the package was downloaded, checked and handed to the
    // updater.
    ASSERT_EQ(r, ACTUALIZA_CIERRA) << ultimo_error;
    // pomo now holds pomo1's script, so the new updater replaced the old one before it ran.
    EXPECT_EQ(t.lee("priv/Util/pomo"), guion);
    std::string args;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The updater runs apart from the test, so the args file is polled for up to 10 seconds.
    while ((args = t.lee("args")).empty() && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const size_t b1 = args.find('|'), b2 = args.find('|', b1 + 1);
    ASSERT_NE(b2, std::string::npos) << args;
    // The first argument contains the test binary's name, and the second is the path of the
    // downloaded package, whose bytes must match the served one.
    EXPECT_NE(args.substr(0, b1).find("framework_sys_tests"), std::string::npos) << args;
    std::ifstream paquete(args.substr(b1 + 1, b2 - b1 - 1), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(paquete), {}), "paquete nuevo");
}
