// The images compiled into the program (the object library zkresources). Linking it enters
// them into the layer while the program starts; nothing needs to be called.
#pragma once

// Enters every compiled-in image again, replacing whatever was entered under its name since.
void enterProgramImages();
