// The map picture's status lines and errors, shown the program's way: status keys in the info
// panel's loading line, errors in an error box, both through the message table.
#pragma once

class TRotImage;

void ConnectImageMessages(TRotImage& image);
