// Compiled only to make the precompiled header the layers share.
