// The dialog built-ins of a host with windows, answered by the answer point.
#include "framework/script/guion_ventanas.h"

#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/ui/persona_ui.h"

namespace
{
struct Host : Cscript_ventanas {
    void fin_ejecucion() override {}
};

// Evaluates texto under the file name "d", expects status 0 (printing ultimo_error otherwise) and
// returns the result as text; "?" marks a value that cannot be turned into a string.
std::string evalua(Host& h, const char* texto)
{
    Variant v;
    EXPECT_EQ(h.evalua(texto, &v, "d"), 0) << ultimo_error;
    Variant s;
    return cambia_tipo(s, v, VT_BSTR) == S_OK ? s.texto() : "?";
}
} // namespace

TEST(guion_ventanas, diaedita_y_diapregunta_con_respuestas)
{
    // Installs the windowed person for this scope and switches it to answer-script mode, so each
    // dialog takes the next queued answer.
    Cinstala_persona instala(persona_ventanas());
    pon_modo_respuestas(Cmodo_respuestas::guion);
    persona().vacia_respuestas();
    Host h;
    ASSERT_EQ(h.arranca_motor_script(), 0);
    persona().agrega_respuesta(0, "escrito");
    EXPECT_EQ(evalua(h, "diaedita('T', 'Nombre', 'inicial')"), "escrito");
    persona().agrega_respuesta(1, "no vale");
    // Answer 1 given to the dialog that offers 'Vale' yields an empty string, not the queued text.
    EXPECT_EQ(evalua(h, "diaedita('T', 'Nombre', 'inicial', 'Vale')"), "");
    persona().agrega_respuesta(2);
    // diapregunta returns the queued answer number unchanged, whatever the count of buttons.
    EXPECT_EQ(evalua(h, "diapregunta('T', '¿Seguir?', 'Sí', 'No', 'Quizá')"), "2");
    persona().agrega_respuesta(1);
    EXPECT_EQ(evalua(h, "diapregunta('T', '¿Seguir?', 'Sí', 'No')"), "1");
    // Every dialog found an answer.
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    // diaedita with a single number argument is refused: ejecuta returns -100.
    EXPECT_EQ(h.ejecuta("diaedita(1);", "d"), -100);
}

int main(int argc, char** argv)
{
    // The offscreen platform lets QApplication start with no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    conserva_numeros_c();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
