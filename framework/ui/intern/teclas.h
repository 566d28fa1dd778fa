// Qt keys to virtual keys and back.
#pragma once

class QKeyEvent;

/// The virtual key of a Qt key event (0 when it has none).
int vk_de_tecla(const QKeyEvent& e);
/// The Qt key of a virtual key (0 when it has none).
int tecla_de_vk(int vk);
