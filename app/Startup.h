// Program start: the application object, the windows in their order, the message loop.
#pragma once

int RunTontora(int argc, char** argv);
