# Warnings on everywhere; CI turns them into errors.
function(marrowgate_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wcast-align -Wformat=2 -Wimplicit-fallthrough)
  if(MARROWGATE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(MARROWGATE_SANITIZE)
  add_compile_options(-fsanitize=${MARROWGATE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${MARROWGATE_SANITIZE})
endif()
