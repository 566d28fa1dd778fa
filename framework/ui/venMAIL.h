// The mail viewer controls: venMAIL (layout letters MAIL), a whole message with its header,
// an attachments button that drops down the list of attachments, and the body; venMAILBODY
// (letters MAILBODY), the body alone, shown in a text browser that loads nothing from outside.
// Both show the message file whose path comes with message 1042 (WM_NOTIFICA), or clear
// with a null path. Attachments are only ever saved, into a folder the person chooses.
#pragma once
#include <cstdint>
#include <memory>

#include "framework/sys/mensaje.h"
#include "framework/ui/ven.h"

class QTextBrowser;

class venMAILBODY : public Ccontrol
{
public:
    venMAILBODY();
    ~venMAILBODY() override;
    /// 0, or 1 when the window cannot be made.
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
    void mide() override;
    std::intptr_t procesa_ventana(Cmensaje& m);
    /// Shows the message of the file (null clears). 0, or nonzero after recording the error
    /// (the view is then empty).
    int muestra(const char* ruta);
    /// The message shown, or null.
    const Cmensaje_leido* mensaje() const { return m_mensaje.get(); }
    /// The plain text the browser shows.
    std::string texto_visible() const;

private:
    QTextBrowser* m_navegador = nullptr;
    std::unique_ptr<Cmensaje_leido> m_mensaje;
};

class venMAIL : public Cmarco
{
public:
    static constexpr std::int32_t ID_ASUNTO = 3;
    static constexpr std::int32_t ID_CUERPO = 4;
    static constexpr std::int32_t ID_DE = 11;
    static constexpr std::int32_t ID_PARA = 12;
    static constexpr std::int32_t ID_CC = 13;
    static constexpr std::int32_t ID_FECHA = 21;
    static constexpr std::int32_t ID_ADJUNTOS = 22;
    static constexpr std::int32_t ID_ADJUNTOS_ICONO = 23;

    venMAIL();
    ~venMAIL() override;
    /// 0, or 1 when the window or its layout cannot be made ("!vtp" recorded for the layout).
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
    Ccontrol* busca_id(std::int32_t id) override;
    Ccontrol* busca_hwnd(Hventana h) override;
    void mide() override;
    std::intptr_t mensaje(Cmensaje& m) override;
    std::intptr_t procesa_ventana(Cmensaje& m);
    /// Fills subject, sender, recipients, date and the attachment buttons from the body.
    void rellena_cabecera();
    /// Runs the attachments list under button 22: 1 closed, 0 saved, -2 untouched.
    std::int32_t abre_adjuntos();

    venMAILBODY* m_cuerpo = nullptr;
};

int registra_venMAIL();
