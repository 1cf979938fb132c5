# Writes the live view's page into a C++ source file as bytes, so the program
# serves it from memory and never from disk.
#   cmake -DINPUT=page.html -DOUTPUT=page.cpp [-DNAME=page] -P embed.cmake
if(NOT NAME)
  set(NAME page)
endif()
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," listed "${bytes}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n" listed "${listed}")
file(WRITE "${OUTPUT}" "// Made from ${INPUT} at build time.
#include <cstddef>
namespace live {
extern const char ${NAME}[];
extern const std::size_t ${NAME}size;
const char ${NAME}[] = {
${listed}'\\0'};
const std::size_t ${NAME}size = ${size};
}  // namespace live
")
