#pragma once
// A picture as the code sees it: a name and a size. Pixels are the renderer's
// business; textures are engine objects so that caches can hold them weakly.
#include <string>
#include <utility>

#include "platform/core/Object.h"

namespace platform {

class Texture : public Object {
 public:
  Texture() = default;
  Texture(std::string name, int width, int height) : name_(std::move(name)), width_(width), height_(height) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Width() const { return width_; }    ///< pixels
  int Height() const { return height_; }  ///< pixels

 protected:
  /// For textures whose pixels are replaced whole (a decoded file).
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

 private:
  std::string name_;
  int width_ = 0, height_ = 0;
};

}  // namespace platform
