/*
 * Checks the user utilities of a project. A program utility read from a new document runs only
 * after the scripted person trusts the project, and a folder path is refused once it reaches 256
 * characters.
 */
#include "app/windows/nucleo/utilidades_usuario.h"

#include <gtest/gtest.h>

#include "app/db/Cdocumento.h"
#include "app/db/confianza.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "framework/sys/programa.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{

// Adds a concept to table "con" with the given code, class and text and returns its ide; the test
// fails when any write fails.
int32_t utilidad(Cdocumento& doc, const char* codigo, int32_t clase, const char* texto)
{
    const int32_t ide = doc.crea_registro("con", Cdato::Cdato_texto(codigo), 0, 0);
    EXPECT_GT(ide, 0) << ultimo_error;
    EXPECT_EQ(doc.graba_campo("con", ide, "cla", Cdato::Cdato_entero(clase)), 0);
    EXPECT_EQ(doc.graba_campo("con", ide, "tex", Cdato::Cdato_texto(texto)), 0);
    return ide;
}

} // namespace

TEST(UtilidadesUsuario, ProgramsRunOnlyInTrustedProjects)
{
    CarpetaPrueba t;
    pon_programa(t.ruta().c_str(), t.ruta().c_str(), nullptr);
    // Session trust is forgotten so that the first run has to ask.
    olvida_confianza_sesion();
    Cdocumento doc;
    ASSERT_EQ(doc.crea((t / "recibida.qub").c_str()), 0) << ultimo_error;
    Cutilidad_usuario u;
    ASSERT_EQ(lee_utilidad_usuario(doc, utilidad(doc, "PRG", 2, "borra();"), u), 0);
    EXPECT_EQ(u.clase, UTILIDAD_PROGRAMA);
    EXPECT_EQ(u.codigo, "PRG");

    std::string corrido;
    // Records "name:text" of each run instead of running it, so the test can see what would have
    // run.
    const Fejecuta_programa ejecuta = [&](const char* texto, const char* nombre) {
        corrido = std::string(nombre) + ":" + texto;
        return 0;
    };
    Cpersona_terminal p;
    Cinstala_persona instala(p);
    p.agrega_respuesta(1); // "No confiar"
    EXPECT_NE(ejecuta_utilidad_programa(doc, u, ejecuta), 0);
    EXPECT_EQ(corrido, "");
    EXPECT_STREQ(ultimo_error, "Programas del proyecto no autorizados");

    olvida_confianza_sesion();
    p.agrega_respuesta(0); // "Confiar"
    EXPECT_EQ(ejecuta_utilidad_programa(doc, u, ejecuta), 0);
    EXPECT_EQ(corrido, "PRG:borra();");
    corrido.clear();
    // The third run needs no answer: preguntas_sin_respuesta is still 0 after both scripted
    // answers are used.
    EXPECT_EQ(ejecuta_utilidad_programa(doc, u, ejecuta), 0); // remembered
    EXPECT_EQ(corrido, "PRG:borra();");
    EXPECT_EQ(p.preguntas_sin_respuesta(), 0);
    (void)doc.cierra();
    pon_programa("", "", nullptr);
}

TEST(UtilidadesUsuario, FolderPathsStopBeforeTheLimit)
{
    Cutilidad_usuario u;
    u.codigo = "CARP";
    std::string nuevo = "sin tocar";
    ASSERT_EQ(camino_utilidad(".", u, 42, nuevo), 0);
    // The literal is split so that "42" is not read as part of the \xA1 hex escape.
    EXPECT_EQ(nuevo, ".\\CARP\xA1"
                     "42");
    const std::string largo(248, 'x');
    // 248 x's, a backslash, "CARP", the \xA1 byte and "4" make 255 characters. With "42" the path
    // reaches 256 and is refused, and the 255-character result is left as it was.
    ASSERT_EQ(camino_utilidad(largo, u, 4, nuevo), 0); // 255 characters
    EXPECT_EQ(nuevo.size(), 255u);
    EXPECT_NE(camino_utilidad(largo, u, 42, nuevo), 0);
    EXPECT_STREQ(ultimo_error, "Camino demasiado largo");
    EXPECT_EQ(nuevo.size(), 255u);
}
