# One target carries the compile policy of every target of the project.
add_library(taroba_policy INTERFACE)
target_compile_features(taroba_policy INTERFACE cxx_std_17)
target_compile_options(taroba_policy INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(taroba_policy INTERFACE
  QT_NO_FOREACH)
if(TAROBA_WERROR)
  target_compile_options(taroba_policy INTERFACE -Werror)
endif()
if(TAROBA_SANITIZE)
  target_compile_options(taroba_policy INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(taroba_policy INTERFACE -fsanitize=address,undefined)
endif()
