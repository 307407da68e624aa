#pragma once
// BeginUpdate/EndUpdate nesting of an instrument: drawing waits until the
// outermost bracket closes; an EndUpdate without a BeginUpdate is ignored.

namespace instruments {

class UpdateBracket {
public:
    void begin() { ++depth_; }
    // True when this closed the outermost bracket: time to draw.
    bool end() { return depth_ > 0 && --depth_ == 0; }
    bool isOpen() const { return depth_ > 0; }

private:
    int depth_ = 0;
};

}  // namespace instruments
