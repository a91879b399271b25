// The ordered list of a map's places. The map's own list owns its places; a selection is a list
// that only refers to them.
#pragma once

#include "map/model/Paikka.h"

#include <functional>
#include <vector>

class TPaikkalista {
public:
    explicit TPaikkalista(bool owns = true) : owns_(owns) {}
    ~TPaikkalista();
    TPaikkalista(const TPaikkalista&) = delete;
    TPaikkalista& operator=(const TPaikkalista&) = delete;
    TPaikkalista(TPaikkalista&& other) noexcept : items_(std::move(other.items_)), owns_(other.owns_) {
        other.items_.clear();
    }

    bool ShowLabels = false;
    bool HitAreasOnTop = false;
    bool PlacementValid = false;
    bool PlacesVisible = true; // the squares take the mouse unless a tool hides them
    // The next free place number (largest id + 1), for places added without one.
    std::function<int()> NewPlaceId;

    int Count() const { return int(items_.size()); }
    TPaikka* Get(int i) const { return i < 0 || i >= Count() ? nullptr : items_[std::size_t(i)]; }
    TPaikka* Find(int id) const;
    const std::vector<TPaikka*>& Items() const { return items_; }

    // Appends (and owns, for the map's list) the place; a place without an id gets the next one.
    void Add(TPaikka* place);
    void RemoveById(int id);
    void RemoveAll(const TPaikkalista& list);
    void ClearStates();
    void SetShowLabels(bool b);
    void SetPlacesVisible(bool b) { PlacesVisible = b; }
    void SortById();
    // Takes the places of the given list out of this one (a selection), unselected.
    void Remove(TPaikka* place);

private:
    std::vector<TPaikka*> items_;
    bool owns_;
};
