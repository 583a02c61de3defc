#define GREETING "Hello from the sample project"
