# The layering of the folders, enforced by the compiler: a folder's targets get an include root
# that links only to that folder and the folders below it, so an include of a folder above it
# ("system/" including "runtime/...") fails to build instead of quietly making a cycle.
#   foundation/  no OS
#   system/      foundation
#   runtime/     system, foundation
#   log/         runtime, system, foundation
#   installer/, uninstall/   log, runtime, system, foundation
#   engine/      runtime, system, foundation
#   tools/       foundation, the engine's archive format, which it writes, and the installer's
#                portable configuration rules, which its check reads
set(LAYER_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# layer_root(NAME FOLDER...): makes ${LAYER_ROOTS}/NAME with a link to each folder.
function(layer_root name)
  set(root ${LAYER_ROOTS}/${name})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${ARGN})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
endfunction()

layer_root(foundation foundation)
layer_root(system foundation system)
layer_root(runtime foundation system runtime)
layer_root(log foundation system runtime log)
layer_root(installer foundation system runtime log installer)
layer_root(uninstall foundation system runtime log uninstall)
layer_root(engine foundation system runtime engine)
layer_root(tools foundation tools engine installer)
