# The Japanese phrase model of the text layout (src/platform/scene/phrases-ja.json),
# compiled into the runtime as its JSON text: appends the generated source to
# the list named by `out`.
function(tovrin_phrase_model out)
  set(model ${CMAKE_SOURCE_DIR}/src/platform/scene/phrases-ja.json)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${model})
  file(READ ${model} PHRASE_MODEL_JSON)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/PhraseModelJa.cpp CONTENT
    "namespace tovrin { extern const char* const kJapanesePhraseModel; const char* const kJapanesePhraseModel = R\"json(@PHRASE_MODEL_JSON@)json\"; }\n"
    @ONLY)
  set(${out} ${${out}} ${CMAKE_BINARY_DIR}/generated/PhraseModelJa.cpp PARENT_SCOPE)
endfunction()
