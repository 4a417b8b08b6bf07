# Six libraries in four layers: a module whose Core edge its Objects edge implies, a shell whose
# Objects edge its module edge implies, a stand-in and a tool.
engine_library(Core      FOLDERS Runtime/Core)
engine_library(Objects   FOLDERS Runtime/Objects   DEPENDS Core)
engine_library(Kit       FOLDERS StandIns/Kit      DEPENDS Core)
engine_library(Physics2D FOLDERS Modules/Physics2D DEPENDS Objects Core)
engine_library(Shell     FOLDERS Classes           DEPENDS Physics2D Kit Objects)
engine_library(Writer    FOLDERS Tools/Writer      DEPENDS Objects)
