// libPlatformLayer is linked from the concern libraries (env, core, values, comm); see CMakeLists.txt.
