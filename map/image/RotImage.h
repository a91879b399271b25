// The map picture: the map as a pyramid of five levels over a background texture, the view (zoom,
// rotation, centre, offset), the transforms between map and screen points, and the rendering of
// the view into a 24-bit bitmap. Plain C++ over byte buffers: the widget that shows the bitmap
// lives elsewhere.
#pragma once

#include "map/image/Pic.h"
#include "map/image/Renderers.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TIntPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const TIntPoint&) const = default;
};

// A saved view of one map.
struct TViewState {
    double Zoom = 1;
    float Angle = 0;
    int32_t CentreX = 0, CentreY = 0, OffsetX = 0, OffsetY = 0;
};

class TRotImage {
public:
    TRotImage();
    virtual ~TRotImage();

    // Status-line texts and errors go out as message-table keys; the owner translates and shows them.
    std::function<void(const std::string& key)> OnStatus;
    std::function<void(const std::string& key)> OnError;

    // Loads "gbs.sbg" from the current directory as the background and the map, builds the pyramid
    // and resets the view. False without a message when the background is missing.
    bool LoadMapImage(const std::string& fileName);
    // The same with the background named (tools and tests).
    bool LoadMapImage(const std::string& fileName, const std::string& backgroundName);

    void SetZoom(double z);
    void SetAngle(float a);
    void SetCentreX(int32_t x);
    void SetCentreY(int32_t y);
    void SetOffsetX(int32_t x);
    void SetOffsetY(int32_t y);
    void SetResamplingMode(int32_t m);
    void ResetView();
    void FitView();
    void CentreView();
    // The control's size: the bitmap follows it.
    void SetSize(int32_t width, int32_t height);

    TIntPoint ScreenToMap(TIntPoint p) const;
    TIntPoint MapToScreen(TIntPoint p) const;
    double ScreenAngle(TIntPoint p) const;

    // Renders the view into the bitmap with the current renderer and sets Valid. When only the
    // offsets changed since the last render (a pan), only what the move exposed is rendered; the
    // bitmap is the same, byte for byte, as a full render gives.
    void Render();
    TViewState CaptureViewState() const;
    void RestoreViewState(const TViewState* state);

    double Zoom = 0;
    int32_t ZoomFixed = 0;
    float Angle = 0;
    double SinAngle = 0, CosAngle = 1;
    int32_t Sin1024 = 0, Cos1024 = 1024;
    int32_t CentreX = 0, CentreY = 0;
    int64_t CentreX1024 = 0, CentreY1024 = 0;
    int32_t OffsetX = 0, OffsetY = 0;
    int32_t ResamplingMode = 1;
    bool Valid = false;

    int32_t Width() const { return bitmap_.width; }
    int32_t Height() const { return bitmap_.height; }
    const TBitmap24& Bitmap() const { return bitmap_; }
    const std::vector<TPic>& Levels() const { return levels_; }
    const TPic& CurrentLevel() const {
        return levels_.empty() ? placeholder_ : levels_[std::size_t(current_)];
    }
    int CurrentLevelIndex() const { return current_; }
    // The map's size: that of level 1.
    int32_t MapWidth() const { return levels_.size() > 1 ? levels_[1].width : 0; }
    int32_t MapHeight() const { return levels_.size() > 1 ? levels_[1].height : 0; }

    static const std::array<int32_t, 6284>& SinTable();
    static const std::array<int32_t, 6284>& CosTable();

protected:
    // For an owner that draws on the bitmap after each render: the render is kept apart, so that
    // a pan still has the map's own pixels to move.
    void KeepRenderApart() { keepApart_ = true; }

private:
    void SelectLevel(int index);
    TRenderParams Params() const;
    void Say(const char* key);

    std::vector<TPic> levels_;
    TPic placeholder_;
    int current_ = 0;
    TBitmap24 bitmap_;
    bool keepApart_ = false;
    TBitmap24 rendered_; // the last render, when kept apart
    // The last render's view, for telling a pan from any other change.
    struct LastRender {
        bool valid = false;
        TRenderer renderer = TRenderer::Nearest;
        TRenderParams params;
    } last_;
};
