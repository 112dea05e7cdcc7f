#pragma once

// Makes the components known to screen readers (once; the components call
// it when they are made): highlights, jumper glyphs, option panels and pop-up
// windows get accessible interfaces of their own.
void InstallAccessibleComponents();
