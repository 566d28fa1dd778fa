// Mail in place of Simple MAPI: messages are read one by one from a local Maildir (left
// unread), deleted there, and sent either through the desktop's mail program (xdg-email,
// which shows its compose window) or, when an SMTP server is set, composed here as an
// RFC 5322/MIME message and sent with libcurl. Texts are UTF-8. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Simple MAPI result codes the callers see.
constexpr int32_t MAPI_CORRECTO = 0;
constexpr int32_t MAPI_E_FAILURE = 2;
constexpr int32_t MAPI_E_ATTACHMENT_NOT_FOUND = 11;
constexpr int32_t MAPI_E_NO_MESSAGES = 16;
constexpr int32_t MAPI_E_INVALID_MESSAGE = 17;

struct Cconfig_correo {
    std::string maildir; // folder with cur/ and new/; empty: $MAILDIR or ~/Maildir
    std::string smtp;    // "smtp://host:port" or "smtps://..."; empty: the desktop program
    std::string usuario, clave, remitente;
};

struct Cmensaje_correo {
    std::string de, para, asunto, fecha, texto;
};

class Cmapi
{
public:
    explicit Cmapi(Cconfig_correo config);

    /// The next message after `actual` ("" from the beginning): its identifier in
    /// `siguiente`. MAPI_CORRECTO or MAPI_E_NO_MESSAGES.
    int32_t busca_siguiente(const std::string& actual, std::string& siguiente) const;
    /// Reads a message without marking it read. MAPI_CORRECTO or MAPI_E_INVALID_MESSAGE.
    int32_t lee(const std::string& id, Cmensaje_correo& mensaje) const;
    /// The first message whose subject is exactly `asunto`, read (left unread): MAPI_CORRECTO
    /// with its identifier and contents, else 1.
    int32_t busca_asunto(const std::string& asunto, std::string& id,
                         Cmensaje_correo& mensaje) const;
    /// True when a mail route exists: an SMTP server is set or the desktop's mail program
    /// (xdg-email) is on the PATH.
    bool instalado() const;
    /// Deletes a message. MAPI_CORRECTO or MAPI_E_INVALID_MESSAGE.
    int32_t elimina(const std::string& id) const;
    /// Sends one message to one recipient, with one attached file when given.
    /// MAPI_CORRECTO, MAPI_E_ATTACHMENT_NOT_FOUND or MAPI_E_FAILURE (`error` says why).
    int32_t envia(const std::string& nombre, const std::string& direccion,
                  const std::string& asunto, const std::string& texto, const std::string& adjunto,
                  std::string& error) const;
    /// The message text of `envia` through SMTP (for tests and the sender).
    std::string compone(const std::string& nombre, const std::string& direccion,
                        const std::string& asunto, const std::string& texto,
                        const std::string& adjunto, const std::string& frontera) const;

private:
    std::vector<std::string> mensajes() const;
    Cconfig_correo m_config;
};
