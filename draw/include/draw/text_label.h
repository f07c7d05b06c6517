#pragma once
// Where the draw core puts a text it shows (the rolling number, the announcement) and reads the
// number on show: code-page bytes. The prize draw holds them for the windows; tests use a fake.

#include <string>

namespace draw {

class TextLabel {
public:
  virtual ~TextLabel() = default;
  virtual std::string labelText() const = 0;
  virtual void setLabelText(const std::string &gbk) = 0;
};

} // namespace draw
