// Memories of the main window: each map's last view while the program runs, and the checked items
// of the settings menu, saved to varaaja.cfg and applied again on request.
#pragma once

#include "map/image/RotImage.h"

#include <QString>
#include <vector>

class QMenu;

// The views of the maps shown during the run, by image file name (exact comparison).
class TViewStateList {
public:
    // Replaces the values of the entry with that name, or adds one.
    void PutState(const TViewState& state, const QString& name);
    // The first entry with that name; null when there is none.
    const TViewState* FindState(const QString& name) const;
    const TViewState* GetState(int index) const;
    int Count() const { return int(states_.size()); }

private:
    std::vector<std::pair<QString, TViewState>> states_;
};

// Writes one 31-byte record (length byte, name cut to 30 characters, zeros) for every checked item
// without sub-items of the menu, depth first. Throws EInOutError when the file cannot be written.
void SaveMenuChoices(QMenu* menu, const QString& fileName);
// Unchecks every checkable item without sub-items; each one named by a record is checked again
// and its action run once. Nothing happens without the file; records naming no checkable item are
// ignored; a file of any length is read whole.
void ReloadMenuChoices(QMenu* menu, const QString& fileName);
