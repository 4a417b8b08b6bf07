# The engine's libraries and the direct dependencies each may have: the one table that the link lines
# (engine_add_library, engine_add_tests) and the include check (cmake/IncludeCheck.cmake) read.
#   engine_library(<name> FOLDERS <folders...> [DEPENDS <libraries...>] [TESTS <libraries...>])
# FOLDERS are relative to the source root; a file belongs to the library of the longest folder that
# holds it. DEPENDS are the libraries it links and whose headers it includes; each is listed above it,
# so the graph has no cycle. A file may include its own library's headers and those of every library
# reachable through DEPENDS. TESTS are what its tests, test support and fuzz targets use besides.
# Adding a library: one line here, and engine_add_library(<name> ...) in its folder's CMakeLists.txt.

engine_library(Core                     FOLDERS Runtime/Core)
engine_library(FileSystem               FOLDERS Runtime/Player/FileSystem                 DEPENDS Core
                                        TESTS ArchiveWriter)
engine_library(ArchiveWriter            FOLDERS Runtime/Player/FileSystem/Archive/Writer  DEPENDS FileSystem)
engine_library(Transfer                 FOLDERS Runtime/Serialize                         DEPENDS Core FileSystem)
engine_library(Objects                  FOLDERS Runtime/Objects                           DEPENDS Core Transfer)
engine_library(Serialize                FOLDERS Runtime/Serialize/Persistence             DEPENDS Objects Transfer)
engine_library(Kestrom                  FOLDERS StandIns/Kestrom                          DEPENDS Core)
engine_library(Scripting                FOLDERS Runtime/Mono                              DEPENDS Serialize Objects Kestrom
                                        TESTS ScriptingTestSupport CoreBindings)
# The managed API's classes over the runtime; it reaches the engine through internal calls by name.
engine_library(ManagedApi               FOLDERS Runtime/Mono/ManagedApi                   DEPENDS Scripting
                                        TESTS ScriptingTestSupport CoreBindings PlatformiPhoneGameCenter Connect)
# The UI package's managed code (event system, input modules, raycasters, masks) over the managed API.
# Its tests run it in the core bindings' test world, the masks' over real built-in shader materials,
# with the native canvases and their calls where a test needs a canvas hierarchy, and the real
# animator (authored controllers) where a control's animation transition is tested.
engine_library(ManagedUI                FOLDERS Managed/UI                                DEPENDS ManagedApi
                                        TESTS ScriptingTestSupport CoreBindings CoreBindingsTestSupport
                                              MaterialBindings GraphicsBindings ShaderAuthoring UI UIBindings
                                              AnimationAuthoring)
# The managed JSON package (image "Json.dll") over RapidJSON and libbson.
engine_library(ManagedJson              FOLDERS StandIns/ManagedJson                      DEPENDS ManagedApi
                                        TESTS ScriptingTestSupport GamePlugins)
# The game's plugin scripts (the tweening engine) over the managed API.
engine_library(GamePlugins              FOLDERS Game/Plugins                              DEPENDS ManagedApi ManagedJson
                                        TESTS ScriptingTestSupport CoreBindings CoreBindingsTestSupport GUIBindings Physics
                                        LightingBindings TextRendering GfxDeviceGLES ShaderAuthoring RenderingBindings
                                        MaterialBindings GraphicsBindings PlatformiPhoneBindings)
engine_library(ScriptingTestSupport     FOLDERS Runtime/Mono/TestSupport                  DEPENDS Scripting ManagedApi)
# The start-up test packs its data with the archive writer; the scripted scene test runs scripting's
# recorded behaviours.
engine_library(Player                   FOLDERS Runtime/Player                            DEPENDS Serialize
                                        TESTS ArchiveWriter ScriptingTestSupport)
# Vertex data's transfer function (formats/VertexDataTransfer.h) is built on the transfer visitors.
engine_library(GfxDevice                FOLDERS Runtime/GfxDevice                         DEPENDS Core Transfer)
# Its shader tests build program data with the authoring library's writer; the lighting data fuzz target
# (Settings/Fuzz) reads the lighting library's records beside the graphics settings.
# The sprite fuzz target reads sprite renderers beside the sprites.
engine_library(Graphics                 FOLDERS Runtime/Graphics                          DEPENDS GfxDevice Objects Serialize
                                        TESTS ShaderAuthoring Lighting Rendering)
# Makes shaders from GLSL texts: tools, tests and fuzz seeds only; the player links it not.
engine_library(ShaderAuthoring          FOLDERS Runtime/Graphics/Shaders/Authoring        DEPENDS Graphics)
# The core module's internal calls: objects, game objects, components, behaviours and coroutines.
engine_library(CoreBindings             FOLDERS Runtime/Mono/Bindings                     DEPENDS Player Scripting
                                        TESTS ManagedApi ScriptingTestSupport CoreBindingsTestSupport)
# The test world over the engine's managed classes: the core bindings' tests and the managed code's.
engine_library(CoreBindingsTestSupport  FOLDERS Runtime/Mono/Bindings/TestSupport         DEPENDS CoreBindings ManagedApi ScriptingTestSupport)
# The managed material API's internal calls.
engine_library(MaterialBindings         FOLDERS Runtime/Graphics/Materials/Bindings       DEPENDS Graphics Scripting)
# The managed mesh API's calls. Its tests call them on the material tests' wrapper stand-in, and through
# the managed Mesh with the core calls (names, logging) registered.
engine_library(MeshBindings             FOLDERS Runtime/Graphics/Mesh/Bindings            DEPENDS Graphics Scripting
                                        TESTS MaterialBindings ScriptingTestSupport CoreBindings)
# The managed shader, sorting-layer, texture and render-texture API's internal calls. Its tests run them
# through the managed classes with the core calls registered.
engine_library(GraphicsBindings         FOLDERS Runtime/Graphics/Texture/Bindings         DEPENDS Graphics Scripting
                                        TESTS ScriptingTestSupport CoreBindings)
# Its tests turn stored forms into a big-endian writer's bytes with the serialized file writer's swap.
# The render settings and the skybox write the global shader state and draw with materials.
engine_library(Lighting                 FOLDERS Runtime/Graphics/Lighting                 DEPENDS Core Objects GfxDevice Graphics
                                        TESTS Serialize)
# Cameras and renderers over the renderer scene of Lighting and the graphics layer's targets and shaders.
engine_library(Rendering                FOLDERS Runtime/Graphics/Camera Runtime/Graphics/Renderer Runtime/Graphics/GUI
                                                Runtime/Graphics/Lighting/Forward
                                        DEPENDS Graphics Lighting)
# The managed camera, renderer, line, mesh-filter, GL, blit and gizmo API's internal calls. Its tests run
# them through the managed classes with the core calls registered.
engine_library(RenderingBindings        FOLDERS Runtime/Graphics/Camera/Bindings          DEPENDS Rendering Player Scripting
                                                                                                  MaterialBindings
                                        TESTS ScriptingTestSupport CoreBindings MeshBindings CoreBindingsTestSupport)
# The managed sprite and sprite renderer API's internal calls. Its tests call them on the material
# tests' wrapper stand-in.
engine_library(SpriteBindings           FOLDERS Runtime/Graphics/Sprite/Bindings          DEPENDS Graphics Rendering Scripting
                                        TESTS MaterialBindings ScriptingTestSupport)
# The realtime GI kit stand-in: records instead of solving (StandIns/GIKit/GeoKit.h).
engine_library(GIKit                    FOLDERS StandIns/GIKit                            DEPENDS Core)
# Realtime GI over the kit: the GI data files and store, the update manager and its threads, the atlas
# output textures and the manager that scenes reach through the IEnlighten module slot. A row above
# Rendering, since its meta pass renders; its tests run the file system fixtures.
engine_library(GI                       FOLDERS Runtime/GI                                DEPENDS Rendering GIKit Player
                                        TESTS GIDataWriter)
# Writes GI data folders through the GI data stream: tests, fuzz seeds and the command-line tool.
engine_library(GIDataWriter             FOLDERS Tools/GIDataWriter                        DEPENDS GI)
# The managed light, skybox and culling-group API's internal calls, and the light probes' and culling
# groups' wiring into renderers and cameras. Its tests call them on the material tests' wrapper stand-in.
engine_library(LightingBindings         FOLDERS Runtime/Graphics/Lighting/Bindings        DEPENDS Lighting Rendering Scripting
                                        TESTS MaterialBindings ScriptingTestSupport)
# The managed legacy GUI API's calls (GUI layer hit test, GUI texture); its tests use the material
# tests' wrapper stand-in.
engine_library(GUIBindings              FOLDERS Runtime/Graphics/GUI/Bindings             DEPENDS Rendering Scripting
                                        TESTS MaterialBindings ScriptingTestSupport)
engine_library(GfxDeviceThreaded        FOLDERS Runtime/GfxDevice/threaded                DEPENDS GfxDevice Graphics)
# Its tests borrow the device tests' log capture (GfxDeviceTestSupport.h).
engine_library(Foundation               FOLDERS StandIns/Foundation                       DEPENDS Core
                                        TESTS GfxDevice)
engine_library(EAGL                     FOLDERS StandIns/EAGL                             DEPENDS Core)
# The backends' tests also run the device client over them; the OpenGL ES tests also compile the
# built-in shader texts as the authoring library converts them, tint a material through its
# managed API's call, draw a skybox with a material, draw a camera's scene loop and the GI meta pass.
engine_library(GfxDeviceGLES            FOLDERS Runtime/GfxDevice/opengles                DEPENDS Graphics GfxDevice EAGL
                                        TESTS GfxDeviceThreaded ShaderAuthoring MaterialBindings Lighting Rendering GI)
engine_library(MetalKit                 FOLDERS StandIns/Metal                            DEPENDS Core)
# Its tests also hold the record of the operations every backend leaves to GfxDevice, which needs
# the OpenGL ES backend's declarations, and draw the authored built-in shaders' passes.
engine_library(GfxDeviceMetal           FOLDERS Runtime/GfxDevice/metal                   DEPENDS Graphics GfxDevice MetalKit
                                        TESTS GfxDeviceThreaded GfxDeviceGLES ShaderAuthoring)
engine_library(PhysicsKit               FOLDERS StandIns/PhysicsKit                       DEPENDS Core)
engine_library(Physics                  FOLDERS Modules/Physics                           DEPENDS Graphics Player Scripting PhysicsKit)
# The procedural-material kit stand-in: its own assembly format only, no real packages (StandIns/ProceduralKit/ProceduralKit.h).
engine_library(ProceduralKit            FOLDERS StandIns/ProceduralKit                    DEPENDS Core)
# Procedural materials and textures over the kit stand-in; the player links it not (no processor there).
engine_library(Procedural               FOLDERS Runtime/Graphics/Procedural              DEPENDS Graphics Player Scripting ProceduralKit
                                        TESTS ScriptingTestSupport GamePlugins)
engine_library(Physics2DSolver          FOLDERS Modules/Physics2D/Solver                  DEPENDS Core)
# The animation runtime's numeric kernels: skeleton poses, muscle rotations, human poses and IK.
engine_library(Motivra                  FOLDERS Modules/Animation/Motivra                 DEPENDS Core Transfer)
# The 2D physics front end: components, settings and the manager over the solver; the sprite side
# comes through the graphics library's renderer hooks, the loop steps and module slot from the player.
engine_library(Physics2D                FOLDERS Modules/Physics2D                         DEPENDS Physics2DSolver Graphics Player Scripting
                                        TESTS ScriptingTestSupport GamePlugins)
# The managed 2D physics API's internal calls. Its tests call them on the material tests' wrapper stand-in.
engine_library(Physics2DBindings        FOLDERS Modules/Physics2D/Bindings                DEPENDS Physics2D Rendering Scripting
                                        TESTS MaterialBindings ScriptingTestSupport)
engine_library(UIKit                    FOLDERS StandIns/UIKit                            DEPENDS Core)
# The sound kit stand-in: a software mixer over SDL2 audio, sounds decoded by libsndfile.
engine_library(SoundKit                 FOLDERS StandIns/SoundKit                         DEPENDS Core)
# The networking kit stand-in: peers, bit streams and plugins over ENet (StandIns/NetKit/RakPeerInterface.h).
engine_library(NetKit                   FOLDERS StandIns/NetKit                           DEPENDS Core)
# The legacy networking front end: the network manager over the kit, its view IDs and state packer.
engine_library(Networking               FOLDERS Modules/Web/Networking                    DEPENDS Player Scripting NetKit
                                        TESTS NetworkingTestSupport ManagedApi ScriptingTestSupport)
# Proxy and facilitator stand-ins on loopback, and what the absent script-facing operations do.
engine_library(NetworkingTestSupport    FOLDERS Modules/Web/Networking/TestSupport        DEPENDS Networking)
engine_library(PlatformiPhone           FOLDERS Platforms/iPhone                          DEPENDS Player Graphics Foundation UIKit
                                        TESTS PlatformiPhoneBindings PlatformiPhoneGameCenter WebTestSupport)
# Fonts and text: the glyph cache fills the font texture through the graphics layer; built-in fonts
# come from the player runtime; the text mesh component draws through the mesh renderer. Its tests find system fonts through the platform's lookup and read
# font textures back from the OpenGL ES device on Mesa.
engine_library(TextRendering            FOLDERS Modules/TextRendering                     DEPENDS Graphics Player Scripting Rendering
                                        TESTS PlatformiPhone GfxDeviceGLES ScriptingTestSupport)
# The immediate-mode GUI: display states, clip stack, styles and the OnGUI dispatcher; styles draw
# text through the text module and read the cameras' display sizes. Its tests also draw styles on
# the OpenGL ES device over Mesa with the authored built-in GUI shaders.
engine_library(IMGUI                    FOLDERS Modules/IMGUI                             DEPENDS TextRendering Rendering
                                        TESTS ScriptingTestSupport GfxDeviceGLES ShaderAuthoring)
# Wind zones and tree wind: the zone list, the tree-wind simulation and its manager's loop step.
engine_library(Wind                     FOLDERS Modules/Wind                              DEPENDS Rendering Player)
# Video audio output: per-track outputs that feed the audio system's sample providers.
engine_library(Video                    FOLDERS Modules/Video                             DEPENDS Rendering)
# The audio front end: the audio manager over the sound kit stand-in, the native effect wrapper.
engine_library(Audio                    FOLDERS Modules/Audio                             DEPENDS Player Scripting SoundKit Video
                                        TESTS ScriptingTestSupport GamePlugins)
# A loopback HTTP(S) server for the web tests and benchmarks.
engine_library(WebTestSupport           FOLDERS Modules/Web/TestSupport                   DEPENDS Core)
# Web requests over libcurl (opened on the first request) and the virtual file system; its tests
# serve HTTP(S) on loopback and build the managed wrappers on the runtime stand-in.
engine_library(Web                      FOLDERS Modules/Web                               DEPENDS Player Scripting
                                        TESTS WebTestSupport ScriptingTestSupport)
# The cloud event pipeline over the web requests: events, blocks on disk, their dispatch, sessions.
engine_library(CloudServices            FOLDERS Modules/Web/Cloud                         DEPENDS Web Player
                                        TESTS WebTestSupport)
# The playable graph and its director steps (Director/); the audio clock comes through the player's
# IAudio slot. Its tests make behaviours on the managed runtime stand-in.
engine_library(Animation                FOLDERS Modules/Animation                         DEPENDS Motivra Rendering Player Scripting
                                        TESTS ScriptingTestSupport GamePlugins)
# Clips made from keyed curves, for tools, tests and fuzz seeds.
engine_library(AnimationAuthoring       FOLDERS Modules/Animation/Authoring               DEPENDS Animation
                                        TESTS ScriptingTestSupport GamePlugins)
# The terrain and tilemap modules' registrations: shader names, messages, pools and records.
engine_library(Terrain                  FOLDERS Modules/Terrain                           DEPENDS Rendering Player)
engine_library(Tilemap                  FOLDERS Modules/Tilemap                           DEPENDS Rendering Player)
# Canvases over the cameras and their canvas-batch intermediate renderers; its tests draw on the OpenGL
# ES device over Mesa with the authored built-in shaders and the text module's generator.
engine_library(UI                       FOLDERS Modules/UI                                DEPENDS Rendering Player Scripting
                                        TESTS GfxDeviceGLES ShaderAuthoring TextRendering ScriptingTestSupport)
# The managed canvas API's internal calls. Its tests call them on the material tests' wrapper stand-in.
engine_library(UIBindings               FOLDERS Modules/UI/Bindings                       DEPENDS UI Scripting
                                        TESTS MaterialBindings ScriptingTestSupport)
engine_library(PlatformiPhoneBindings   FOLDERS Platforms/iPhone/Bindings                 DEPENDS PlatformiPhone Scripting)
engine_library(PlatformiPhoneGameCenter FOLDERS Platforms/iPhone/GameCenter               DEPENDS PlatformiPhone Scripting)
# Its tests also play a movie's track through an audio source into the sound kit's file output.
engine_library(PlatformiPhoneMedia      FOLDERS Platforms/iPhone/Media                    DEPENDS PlatformiPhone Video
                                        TESTS Audio ScriptingTestSupport)
# The analytics session keeper, the connect settings, the device and platform values, the
# connect events, the connect client with remote settings, analytics and custom events, and the
# exception reports, over the cloud event pipeline. Its tests run against a loopback service.
engine_library(Connect                  FOLDERS Modules/Web/Connect                       DEPENDS CloudServices PlatformiPhone GfxDevice Scripting
                                        TESTS ScriptingTestSupport WebTestSupport)
engine_library(ShellDisplay             FOLDERS Classes/Orvix                             DEPENDS PlatformiPhone GfxDeviceGLES GfxDeviceMetal Rendering)
engine_library(ShellUI                  FOLDERS Classes/UI                                DEPENDS ShellDisplay PlatformiPhone Foundation)
# The composition root fills the seams through which the libraries below reach the player runtime
# and scripting (Classes/PlayerRuntimeSeams.cpp). Its tests pack a player data archive.
# Screenshots: read back through the device, super-sized by rendering the render manager's cameras
# again; the OpenGL ES present asks it through the shell surface services.
engine_library(ScreenCapture            FOLDERS Modules/ScreenCapture                     DEPENDS Graphics Player Scripting Lighting Rendering GfxDeviceGLES)
# Particle systems: the component, its buffer, settings and modules, the curves and gradients of the
# modules and the engine module behind the particle interface.
engine_library(ParticleSystem           FOLDERS Modules/ParticleSystem                    DEPENDS Rendering Player Wind)
# The game's own scripts over the managed API: amounts, outline geometry, edge profiles, helpers.
engine_library(GameScripts              FOLDERS Game/Scripts                              DEPENDS ManagedApi Scripting GamePlugins ManagedUI
                                        TESTS ScriptingTestSupport CoreBindings CoreBindingsTestSupport GUIBindings
                                              PlatformiPhoneBindings Web WebTestSupport)
# The demo game's scripts, written over the managed API.
engine_library(DemoScripts              FOLDERS Game/Demo                                 DEPENDS ManagedApi Scripting GamePlugins ManagedUI)
engine_library(Shell                    FOLDERS Classes                                   DEPENDS Player Scripting ManagedApi ManagedUI GamePlugins CoreBindings DemoScripts GameScripts Graphics MaterialBindings SpriteBindings MeshBindings GraphicsBindings RenderingBindings Lighting LightingBindings Rendering GUIBindings GfxDeviceGLES
                                                                                                  GfxDeviceMetal Foundation UIKit PlatformiPhone
                                                                                                  PlatformiPhoneBindings PlatformiPhoneGameCenter
                                                                                                  PlatformiPhoneMedia ShellDisplay ShellUI
                                                                                                  TextRendering IMGUI Physics2D Physics2DBindings Physics ScreenCapture GI
                                                                                                  Wind Video Audio Animation Terrain Tilemap UI UIBindings Web CloudServices Connect Networking ParticleSystem
                                        TESTS ScriptingTestSupport ArchiveWriter WebTestSupport)
engine_library(DemoData                 FOLDERS Tools/DemoDataBuilder                     DEPENDS Shell ShaderAuthoring AnimationAuthoring)
# The game's bundle: its first scene, scripts and tables over the demo data's engine files.
engine_library(GameContent              FOLDERS Tools/GameContent                         DEPENDS DemoData)
