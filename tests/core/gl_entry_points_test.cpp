#include "core/gl_entry_points.h"

#include <gtest/gtest.h>

#include "render/renderer_startup.h"

namespace {

TEST(ExtensionString, TokensMatchWholeWordsOnly) {
  const std::string ext = "GL_ARB_multitexture GL_EXT_framebuffer_object_x GL_EXT_framebuffer_blit";
  const struct {
    const char* name;
    bool found;
  } cases[] = {
      {"GL_ARB_multitexture", true},         // first word
      {"GL_EXT_framebuffer_blit", true},     // last word
      {"GL_EXT_framebuffer_object", false},  // only the start of a longer word
      {"EXT_framebuffer_blit", false},       // only the end of a word
      {"GL_ARB", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasExtensionToken(ext, c.name), c.found) << c.name;
  EXPECT_FALSE(HasExtensionToken("", "GL_ARB_multitexture"));
  // The documented substring test is laxer: it accepts the longer word.
  EXPECT_TRUE(HasExtensionText(ext, "EXT_framebuffer_object"));
}

TEST(ExtensionString, WordsMatchAsLetterSequencesWithinOneLine) {
  const std::string list = "GL_ARB_imaging\nGL_xARBx_multitexturex\nGL_EXT_texture";
  const struct {
    const char* word;
    bool found;
  } cases[] = {
      {"GL_ARB_imaging", true},          // an exact name
      {"GL_ARB_multitexture", true},     // the letters in order, others between
      {"GL_EXT_texture", true},          // the last line ends with the list
      {"GL_EXT_texture_env_combine", false},
      {"GL_ARB_imagingGL", false},       // letters spread over two lines do not count
  };
  for (const auto& c : cases) EXPECT_EQ(HasExtensionWord(list, c.word), c.found) << c.word;
  EXPECT_FALSE(HasExtensionWord("", "GL_ARB_multitexture"));
}

TEST(SampleCount, IsClampedToWhatTheDriverOffers) {
  const struct {
    int requested, maxSamples, expected;
  } cases[] = {{0, 4, 0}, {4, 4, 4}, {8, 4, 4}, {8, 16, 8}, {4, 0, 0}, {-2, 4, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(ClampSampleCount(c.requested, c.maxSamples), c.expected) << c.requested << " of " << c.maxSamples;
}

}  // namespace
