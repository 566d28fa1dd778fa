// Registration of the framework's own window classes and control creators: the layout
// container, statics, spacers, scroll bars, buttons, text fields, the block bar and the tip.
#pragma once

/// Registers them all; nonzero when one failed.
int registra_controles();
