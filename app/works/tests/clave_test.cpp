/*
 * Tests of the edit password. clave_edicion turns a typed password into a salted Argon2id string,
 * and clave_coincide checks typed text against a stored string. The project tests set, change,
 * remove and reset the password, which is kept in the header field claveedi, and show that edit
 * mode is gated on it. Refused changes leave the stored string as it was.
 */
#include "app/works/clave.h"

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "obra_prueba.h"

TEST(ClaveEdicion, SaltedHashVerifiesTheBytesAsTyped)
{
    // vacia starts non-empty to show that an empty password empties the output.
    std::string a, b, vacia = "x";
    ASSERT_EQ(clave_edicion("Secreto1", a), 0);
    ASSERT_EQ(clave_edicion("Secreto1", b), 0);
    // Two hashes of the same text differ, yet both verify below.
    EXPECT_NE(a, b); // a salt of its own each time
    EXPECT_EQ(a.find("Secreto1"), std::string::npos);
    EXPECT_EQ(a.rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(clave_coincide("Secreto1", a));
    EXPECT_TRUE(clave_coincide("Secreto1", b));
    EXPECT_FALSE(clave_coincide("secreto1", a)); // case is not folded
    EXPECT_FALSE(clave_coincide("", a));
    // An empty stored value matches nothing, not even an empty password.
    EXPECT_FALSE(clave_coincide("", ""));
    // A stored value not in the salted format never matches.
    EXPECT_FALSE(clave_coincide("Ab", "Xk92LmA")); // an older file's hash
    ASSERT_EQ(clave_edicion("", vacia), 0);
    EXPECT_EQ(vacia, "");
    // Passwords are cut at 255 characters, as the input line cuts them.
    const std::string larga(300, 'z');
    ASSERT_EQ(clave_edicion(larga.c_str(), a), 0);
    // Only the first 255 characters count, so the cut text matches the hash made from all 300.
    EXPECT_TRUE(clave_coincide(larga.substr(0, 255).c_str(), a));
}

using Clave = ObraPrueba;

TEST_P(Clave, SetChangeAndRemoveThePassword)
{
    EXPECT_FALSE(tiene_clave_edicion(m_doc));
    // With no password set, the old password is passed as null.
    ASSERT_EQ(cambia_clave_edicion(m_doc, nullptr, "uno", "uno"), 0) << ultimo_error;
    EXPECT_TRUE(tiene_clave_edicion(m_doc));
    const std::string guardada = m_doc.lee_cabecera("claveedi");
    EXPECT_EQ(guardada.find("uno"), std::string::npos);

    struct Caso {
        const char* id;
        const char* anterior;
        const char* nueva;
        const char* confirmacion;
        const char* error;
    };
    const Caso rechazos[] = {
        {"wrong old", "UNO", "dos", "dos", "La contraseña anterior no es correcta"},
        {"empty old", "", "dos", "dos", "La contraseña anterior no es correcta"},
        {"mismatch", "uno", "dos", "tres",
         "Las contraseña nueva y la confirmación no coinciden\nNo se han hecho cambios"},
    };
    // Every refusal leaves the stored hash unchanged.
    for (const Caso& c : rechazos) {
        SCOPED_TRACE(c.id);
        EXPECT_NE(cambia_clave_edicion(m_doc, c.anterior, c.nueva, c.confirmacion), 0);
        EXPECT_STREQ(ultimo_error, c.error);
        EXPECT_EQ(m_doc.lee_cabecera("claveedi"), guardada);
    }
    // comprueba_sin_clave refuses while a password is set.
    EXPECT_NE(comprueba_sin_clave(m_doc), 0);
    ASSERT_EQ(cambia_clave_edicion(m_doc, "uno", "dos", "dos"), 0);
    // An empty new password with an equal confirmation removes the password.
    ASSERT_EQ(cambia_clave_edicion(m_doc, "dos", "", ""), 0); // removes the lock
    EXPECT_FALSE(tiene_clave_edicion(m_doc));
    EXPECT_EQ(comprueba_sin_clave(m_doc), 0);
}

TEST_P(Clave, EditModeOnlyWithTheRightPassword)
{
    ASSERT_EQ(cambia_clave_edicion(m_doc, nullptr, "llave", "llave"), 0);
    ASSERT_EQ(m_doc.cambia_modo(0, 0), 0);
    // Case is not folded, so the capitalised text is refused and edit mode stays off.
    EXPECT_NE(entra_edicion(m_doc, "Llave"), 0);
    EXPECT_STREQ(ultimo_error,
                 "La contraseña no es correcta.\nNo se puede activar el modo edición");
    EXPECT_EQ(m_doc.modo_edicion, 0);
    ASSERT_EQ(entra_edicion(m_doc, "llave"), 0) << ultimo_error;
    EXPECT_EQ(m_doc.modo_edicion, 1);
}

TEST_P(Clave, AnOlderFilesHashIsResetByAnAdministrator)
{
    // Stores an older-format value directly. clave_antigua detects it, it cannot be changed by
    // typing it as the old password, and only borra_clave_edicion clears it.
    ASSERT_EQ(m_doc.cabecera().pon_valor_texto("claveedi", "Qw3RtY9u"), 0);
    EXPECT_TRUE(clave_antigua(m_doc));
    EXPECT_NE(cambia_clave_edicion(m_doc, "Qw3RtY9u", "n", "n"), 0);
    ASSERT_EQ(borra_clave_edicion(m_doc), 0);
    EXPECT_FALSE(tiene_clave_edicion(m_doc));
    EXPECT_FALSE(clave_antigua(m_doc));
}

MOTORES_BD(Clave);
