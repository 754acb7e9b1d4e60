# Run by the build (cmake -P): expands the #include "part.glsl" lines of every
# .vert and .frag file in SOURCE_DIR, writes each expanded program to
# OUT_DIR/shaders/ (the files the tests validate) and all of them as string
# constants to OUT_DIR/render/EmbeddedShaders.h, so the game reads no shader
# file at run time. #line directives keep the compilers' line numbers those of
# the files: the program's own lines are source string 0, its Nth included
# part source string N.

file(GLOB programs "${SOURCE_DIR}/*.vert" "${SOURCE_DIR}/*.frag")
list(SORT programs)
if(NOT programs)
  message(FATAL_ERROR "no .vert or .frag files in ${SOURCE_DIR}")
endif()
file(MAKE_DIRECTORY "${OUT_DIR}/shaders" "${OUT_DIR}/render")

set(header "// Made by the build from src/render/shaders (embed_shaders.cmake); edit those files.\n")
string(APPEND header "#pragma once\n\nnamespace render::shader_text {\n")
foreach(program IN LISTS programs)
  get_filename_component(name "${program}" NAME)
  file(READ "${program}" text)
  set(original "${text}")
  string(REGEX MATCHALL "#include \"[^\"]+\"\n" includes "${text}")
  set(part_number 0)
  foreach(line IN LISTS includes)
    math(EXPR part_number "${part_number} + 1")
    string(REGEX REPLACE "#include \"([^\"]+)\"\n" "\\1" part "${line}")
    if(NOT EXISTS "${SOURCE_DIR}/${part}")
      message(FATAL_ERROR "${program}: #include \"${part}\": no such file in ${SOURCE_DIR}")
    endif()
    file(READ "${SOURCE_DIR}/${part}" part_text)
    string(FIND "${original}" "${line}" at)
    string(SUBSTRING "${original}" 0 ${at} before)
    string(REGEX MATCHALL "\n" newlines "${before}")
    list(LENGTH newlines line_number)
    math(EXPR next_line "${line_number} + 2")
    string(REPLACE "${line}" "#line 1 ${part_number}\n${part_text}#line ${next_line} 0\n" text
                   "${text}")
  endforeach()
  if(text MATCHES "\\)glsl\"")
    message(FATAL_ERROR "${program} holds \")glsl\\\"\", which ends the embedded string")
  endif()
  file(WRITE "${OUT_DIR}/shaders/${name}.new" "${text}")
  file(COPY_FILE "${OUT_DIR}/shaders/${name}.new" "${OUT_DIR}/shaders/${name}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUT_DIR}/shaders/${name}.new")
  string(REPLACE "." "_" constant "${name}")
  string(APPEND header "\ninline constexpr const char* ${constant} = R\"glsl(${text})glsl\";\n")
endforeach()
string(APPEND header "\n}  // namespace render::shader_text\n")

file(WRITE "${OUT_DIR}/render/EmbeddedShaders.h.new" "${header}")
file(COPY_FILE "${OUT_DIR}/render/EmbeddedShaders.h.new" "${OUT_DIR}/render/EmbeddedShaders.h"
     ONLY_IF_DIFFERENT)
file(REMOVE "${OUT_DIR}/render/EmbeddedShaders.h.new")
