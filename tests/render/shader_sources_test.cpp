// The shipped GLSL sources keep the rules their reader and the drivers impose.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(ShaderSources, KeepTheFormatRules) {
  const char* programs[] = {"Light", "Blur", "HDR", "RadialBlur", "Trees", "Map", "RoadBump", "BlurSmoke"};
  // The std::string loop variables make + join text and != compare contents, which plain char
  // pointers would not do.
  for (const std::string program : programs) {
    for (const std::string stage : {"VS", "PS"}) {
      const std::string path = "base/shaders/" + program + stage + ".glsl";
      SCOPED_TRACE(path);
      // Binary mode keeps any CR in the text, where a text-mode read on Windows would drop it
      // before the byte check.
      std::ifstream in(path, std::ios::binary);
      ASSERT_TRUE(in) << "missing";
      const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      ASSERT_FALSE(text.empty());
      // Unsigned, so a byte such as 0xEF is reported as 239 and not as a negative number.
      for (unsigned char c : text) {
        ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << int(c) << " (BOM, CR, tab or non-ASCII)";
      }
      std::istringstream lines(text);
      std::string line;
      std::getline(lines, line);
      EXPECT_EQ(line, "#version 120");
      // True for Blur, HDR, RadialBlur and BlurSmoke, whose PS stage must enable rectangle
      // textures on its second line.
      const bool post = program != "Light" && program != "Trees" && program != "Map" && program != "RoadBump";
      if (post && stage == "PS") {
        std::getline(lines, line);
        EXPECT_EQ(line, "#extension GL_ARB_texture_rectangle : enable");
      }
      for (int number = 1; std::getline(lines, line); ++number) EXPECT_LE(line.size(), 120u) << "line " << number;
    }
  }
}

}  // namespace
